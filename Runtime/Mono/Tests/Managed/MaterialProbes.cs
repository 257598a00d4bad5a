// Scripts for the material tests: materials from shader text, their properties by name, render
// queues, passes, tags, keywords and property blocks; each probe returns the checks that failed.
using System;
using VorixEngine;

namespace VorixTests
{
    public static class MaterialProbes
    {
        const string kTinted = "Shader \"Tinted\" { Properties { _Color (\"Main Color\", Color) = (1, 1, 1, 1) " +
                               "_Gloss (\"Gloss\", Range (0, 1)) = 0.5 _MainTex (\"Base\", 2D) = \"white\" { } } " +
                               "SubShader { Tags { \"RenderType\" = \"Fade\" } Pass { Lighting Off } } }";
        static string failures;
        public static MaterialPropertyBlock block;

        static void Check(bool condition, string what)
        {
            if (!condition)
                failures += what + ";";
        }

        public static string Properties()
        {
            failures = "";
            Material material = new Material(kTinted);
            Check(material.shader != null && material.passCount == 1, "material from text");
            Check(material.HasProperty("_Gloss") && !material.HasProperty("_Missing"), "has property");
            Check(material.GetFloat("_Gloss") == 0.5f && material.color == Color.white, "defaults");
            material.SetFloat("_Gloss", 0.25f);
            material.color = Color.red;
            material.SetVector("_Other", new Vector4(1, 2, 3, 4));
            Check(material.GetFloat("_Gloss") == 0.25f && material.color == Color.red &&
                  material.GetVector("_Other") == new Vector4(1, 2, 3, 4), "set values");
            material.mainTextureOffset = new Vector2(0.5f, 0.25f);
            material.mainTextureScale = new Vector2(2, 3);
            Check(material.mainTextureOffset == new Vector2(0.5f, 0.25f) && material.mainTextureScale == new Vector2(2, 3),
                  "texture offset and scale");
            Matrix4x4 matrix = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.identity, Vector3.one);
            material.SetMatrix("_Placement", matrix);
            Check(material.GetMatrix("_Placement") == matrix, "matrix");
            Check(material.GetTag("RenderType", false) == "Fade" && material.GetTag("Missing", true, "none") == "none",
                  "tags");

            material.renderQueue = 3000;
            Material copy = new Material(material);
            Check(copy.GetFloat("_Gloss") == 0.25f && copy.shader == material.shader, "copied material");
            material.shader = new Material(kTinted).shader;
            Check(material.renderQueue == 3000, "a script's queue survives a shader change");
            Check(!material.SetPass(1) && !material.SetPass(-1), "passes out of range");
            material.CopyPropertiesFromMaterial(null);
            Check(Shader.PropertyToID("_Gloss") == Shader.PropertyToID("_Gloss") &&
                  Shader.PropertyToID("_Gloss") != Shader.PropertyToID("_Color"), "property IDs");
            Shader.SetGlobalFloat("_GlobalGloss", 2);
            Shader.EnableKeyword("PROBE_KEYWORD");
            return failures;
        }

        public static void FillBlock(int floats, int matrices)
        {
            block = new MaterialPropertyBlock();
            for (int i = 0; i < matrices; ++i)
                block.AddMatrix("_M" + i, Matrix4x4.identity);
            for (int i = 0; i < floats; ++i)
                block.AddFloat("_F" + i, i);
        }
    }
}

namespace VorixTests
{
    public static class FontProbes
    {
        // "A B names material" facts of the font, after trying to rename it.
        public static string Facts(Font font)
        {
            font.fontNames = new string[] { "Serif", "Sans" };
            font.material = null;
            return font.HasCharacter('A') + " " + font.HasCharacter('B') + " " + string.Join("|", font.fontNames) + " " +
                   (font.material == null ? "none" : "some");
        }
    }
}
