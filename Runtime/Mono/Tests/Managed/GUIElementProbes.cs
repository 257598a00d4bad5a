// Scripts for the GUI element tests: GUI texts and textures through their properties, the
// guiText, guiElement and guiTexture getters, screen rectangles and hit tests; each probe
// returns the checks that failed.
using VorixEngine;

namespace VorixTests
{
    public static class GUIElementProbes
    {
        static string failures;

        static void Check(bool condition, string what)
        {
            if (!condition)
                failures += what + ";";
        }

        public static string Text()
        {
            failures = "";
            GameObject holder = new GameObject("label");
            holder.AddComponent("GUIText");
            GUIText text = holder.guiText;
            Check(text != null && holder.guiElement == text && holder.transform.guiText == text &&
                  holder.transform.guiElement == text && holder.guiTexture == null && holder.transform.guiTexture == null,
                  "guiText getters");
            if (text == null)
                return failures;
            text.text = "Hello";
            text.anchor = 4;
            text.alignment = 2;
            text.lineSpacing = 1.5f;
            text.tabSize = 3;
            text.fontSize = 12;
            text.fontStyle = 1;
            text.pixelOffset = new Vector2(5.5f, -2);
            Check(text.text == "Hello" && text.anchor == 4 && text.alignment == 2 && text.lineSpacing == 1.5f &&
                  text.tabSize == 3 && text.fontSize == 12 && text.fontStyle == 1 &&
                  text.pixelOffset == new Vector2(5.5f, -2), "settings read back");
            Check(text.font == text.font, "the font read twice is the same");
            Material shared = new Material("Shader \"Probes/GUIText\" { SubShader { Pass { } } }");
            text.material = shared;
            Material material = text.material;
            Check(material != null && material != shared && text.material == material,
                  "the material read is the element's own instance, the same on every read");
            Object.DestroyImmediate(holder);
            Object.DestroyImmediate(material);
            Object.DestroyImmediate(shared);
            return failures;
        }

        public static string Texture()
        {
            failures = "";
            GameObject holder = new GameObject("picture");
            holder.AddComponent("GUITexture");
            GUITexture element = holder.guiTexture;
            Check(element != null && holder.guiElement == element && holder.transform.guiTexture == element &&
                  holder.guiText == null, "guiTexture getters");
            if (element == null)
                return failures;
            Check(element.color == new Color(0.5f, 0.5f, 0.5f, 0.5f) && element.texture == null, "defaults");
            element.color = new Color(0.25f, 0.5f, 0.75f, 1);
            element.pixelInset = new Rect(10, 20, 30, 40);
            Texture2D picture = new Texture2D(4, 4);
            element.texture = picture;
            Check(element.color == new Color(0.25f, 0.5f, 0.75f, 1) && element.pixelInset == new Rect(10, 20, 30, 40) &&
                  element.texture == picture, "settings read back");

            // Without scale at the origin the rectangle is the inset alone.
            holder.transform.localScale = Vector3.zero;
            Rect rect = element.GetScreenRect();
            Check(rect == new Rect(10, 20, 30, 40), "screen rect " + rect);
            Check(element.HitTest(new Vector3(10, 20, 0)) && element.HitTest(new Vector3(39.5f, 59.5f, 5)) &&
                  !element.HitTest(new Vector3(40, 30, 0)) && !element.HitTest(new Vector3(20, 60, 0), null),
                  "hit test takes the left and bottom edges, not the right and top");
            Object.DestroyImmediate(holder);
            Object.DestroyImmediate(picture);
            return failures;
        }
    }
}
