// A fish's skin and a theme object's tint for their tests: materials from shader text,
// named textures per food kind and away state, and the progress store they read.
using VorixEngine;

namespace GameTests
{
    public static class AppearanceProbes
    {
        static TextureChoice s_Skin;
        static MaterialChoice s_Tint;

        static string ShaderText(string name)
        {
            return "Shader \"" + name + "\" { Properties { _Color (\"Tint\", Color) = (1, 1, 1, 1) " +
                   "_MainTex (\"Base\", 2D) = \"white\" { } _BlendTex (\"Blend\", 2D) = \"white\" { } } " +
                   "SubShader { Pass { Lighting Off } } }";
        }

        static Shader NewShader(string name)
        {
            return new Material(ShaderText(name)).shader;
        }

        static Texture NewTexture(string name)
        {
            Texture2D texture = new Texture2D(2, 2);
            texture.name = name;
            return texture;
        }

        static Texture[] Textures(string prefix)
        {
            return new Texture[] {NewTexture(prefix + "0"), NewTexture(prefix + "1"), NewTexture(prefix + "2")};
        }

        static void EnsureStore()
        {
            if (!ProgressStore.instance)
                new GameObject("progress").AddComponent(typeof(ProgressStore));
        }

        // A fish's skin of the slot; textures are named by kind letter (a, b, c) and away state.
        public static string Skin(int slot)
        {
            EnsureStore();
            s_Skin = AddSkin(new GameObject("fish"), slot);
            return "";
        }

        // A skin on the fish, with its own materials, shaders and textures.
        public static TextureChoice AddSkin(GameObject fish, int slot)
        {
            TextureChoice skin = (TextureChoice)fish.AddComponent(typeof(TextureChoice));
            s_Skin = skin;
            s_Skin.material0 = new Material(ShaderText("Fish/Base0"));
            s_Skin.material1 = new Material(ShaderText("Fish/Base1"));
            s_Skin.baseShader0 = s_Skin.material0.shader;
            s_Skin.baseShader1 = s_Skin.material1.shader;
            s_Skin.blendShader0 = NewShader("Fish/Blend0");
            s_Skin.blendShader1 = NewShader("Fish/Blend1");
            s_Skin.kind0Textures = Textures("a");
            s_Skin.kind1Textures = Textures("b");
            s_Skin.kind2Textures = Textures("c");
            s_Skin.theme5Texture = NewTexture("theme5");
            s_Skin.theme8Texture = NewTexture("theme8");
            s_Skin.skinSlot = slot;
            return skin;
        }

        // "theme untended kind" in; the chosen texture's name out.
        public static string Choose(string setting)
        {
            int[] values = ProbeText.Ints(setting);
            ProgressStore.ThemeIndex = values[0];
            ProgressStore.UntendedMinutes = values[1];
            Texture chosen = s_Skin.ChooseTexture(values[2]);
            return chosen != null ? chosen.name : "none";
        }

        public static string Eat(int kind)
        {
            s_Skin.ApplyFoodKind(kind);
            return "";
        }

        static string Name(Texture texture)
        {
            return texture != null ? texture.name : "none";
        }

        // "fading shader0 shader1 main0 main1 blend0 tintAlpha0 tintAlpha1 storedSlot0 storedSlot1".
        public static string SkinState()
        {
            Material m0 = s_Skin.material0;
            Material m1 = s_Skin.material1;
            return ProbeText.Of(s_Skin.fading) + " " + m0.shader.name + " " + m1.shader.name + " " +
                   Name(m0.GetTexture(ShaderNames.kMainTexture)) + " " + Name(m1.GetTexture(ShaderNames.kMainTexture)) +
                   " " + Name(m0.GetTexture(ShaderNames.kBlendTexture)) + " " +
                   ProbeText.Of(m0.GetColor(ShaderNames.kTint).a) + " " + ProbeText.Of(m1.GetColor(ShaderNames.kTint).a) +
                   " " + PlayerPrefs.GetInt(TextureChoice.kSkinSlot0Key, -1) + " " +
                   PlayerPrefs.GetInt(TextureChoice.kSkinSlot1Key, -1);
        }

        // A theme object with two materials under the theme; it starts at the next frame.
        public static string Tint(int theme)
        {
            EnsureStore();
            ProgressStore.ThemeIndex = theme;
            ProgressStore.instance.sharedTint = new Color(0.25f, 0.5f, 0.75f, 1.0f);
            GameObject holder = new GameObject("theme object");
            holder.AddComponent(typeof(MeshFilter));
            Renderer shown = (Renderer)holder.AddComponent(typeof(MeshRenderer));
            shown.materials = new Material[] {new Material(ShaderText("Theme/A")), new Material(ShaderText("Theme/B"))};
            s_Tint = (MaterialChoice)holder.AddComponent(typeof(MaterialChoice));
            return "";
        }

        static string Rgb(Material material)
        {
            if (!material)
                return "none";
            Color color = material.GetColor(ShaderNames.kTint);
            return ProbeText.Of(color.r) + "," + ProbeText.Of(color.g) + "," + ProbeText.Of(color.b);
        }

        // "enabled tint0 tint1".
        public static string TintState()
        {
            return ProbeText.Of(s_Tint.enabled) + " " + Rgb(s_Tint.material0) + " " + Rgb(s_Tint.material1);
        }
    }
}
