// The theme page for its tests: the chooser with its apply button and locked note, the theme
// carousel with picture entries, and the tank contents' three base and two extra themes.
using VorixEngine;

namespace GameTests
{
    public static class ThemeProbes
    {
        const float kSpacing = 10.0f;
        const string kPictureShader = "Shader \"Picture\" { Properties { _MainTex (\"Base\", 2D) = \"white\" { } } " +
                                      "SubShader { Pass { Lighting Off } } }";

        static ThemeChooser s_Chooser;

        static Texture[] Pictures(int count)
        {
            Texture[] pictures = new Texture[count];
            for (int i = 0; i < count; ++i)
                pictures[i] = new Texture2D(2, 2);
            return pictures;
        }

        static GameObject EntryPrefab()
        {
            GameObject entry = new GameObject("theme entry");
            entry.transform.position = new Vector3(0.0f, -1000.0f, 0.0f);
            GameObject picture = new GameObject("picture");
            picture.transform.parent = entry.transform;
            picture.AddComponent(typeof(MeshFilter));
            Renderer shown = (Renderer)picture.AddComponent(typeof(MeshRenderer));
            shown.material = new Material(kPictureShader);
            PictureEntry values = (PictureEntry)entry.AddComponent(typeof(PictureEntry));
            values.picture = picture;
            return entry;
        }

        // The theme page, shown, with a locked note that has a text (or none); it starts at the next frame.
        public static string Page(int withText)
        {
            TankScene.Clear();
            new GameObject("progress").AddComponent(typeof(ProgressStore));
            TankContents contents = (TankContents)new GameObject("contents").AddComponent(typeof(TankContents));
            contents.enabled = false;
            contents.baseThemes = Pictures(3);
            contents.extraThemes = Pictures(2);

            GameObject root = new GameObject("theme page");
            MenuPage page = (MenuPage)root.AddComponent(typeof(MenuPage));
            page.pageNumber = 4;
            page.shown = true;
            GameObject list = new GameObject("carousel");
            ThemeCarousel carousel = (ThemeCarousel)list.AddComponent(typeof(ThemeCarousel));
            carousel.page = page;
            carousel.spacing = kSpacing;
            carousel.entryPrefab = EntryPrefab();
            carousel.contentRoot = new GameObject("content");
            // The finger never meets the list: drags are set by the probe.
            carousel.listCamera = (Camera)new GameObject("list camera").AddComponent(typeof(Camera));
            list.transform.position = new Vector3(1000.0f, 0.0f, 0.0f);
            list.AddComponent(typeof(BoxCollider));

            s_Chooser = (ThemeChooser)root.AddComponent(typeof(ThemeChooser));
            s_Chooser.carousel = carousel;
            s_Chooser.applyButton = new GameObject("apply");
            s_Chooser.lockedInfo = new GameObject("locked");
            if (withText != 0)
            {
                GameObject note = new GameObject("note");
                note.AddComponent(typeof(MeshFilter));
                note.AddComponent(typeof(MeshRenderer));
                ((TextMesh)note.AddComponent(typeof(TextMesh))).text = "Needs {0}";
                note.transform.parent = s_Chooser.lockedInfo.transform;
            }
            return "";
        }

        public static string Open()
        {
            s_Chooser.SendMessage("OpenThemes");
            return "";
        }

        // The carousel snapped to the entry of that index.
        public static string SnapTo(int index)
        {
            s_Chooser.carousel.target = -index * kSpacing;
            s_Chooser.carousel.Snap();
            return "";
        }

        public static string Drag(int dragging)
        {
            s_Chooser.carousel.dragging = dragging != 0;
            s_Chooser.carousel.dragDistance = dragging != 0 ? 5.0f : 0.0f;
            return "";
        }

        public static string Apply()
        {
            s_Chooser.SendMessage("ApplyTheme");
            return ProgressStore.ThemeIndex.ToString();
        }

        // "selectedValue applyShown lockedShown lockedText".
        public static string Decision()
        {
            string text = s_Chooser.lockedText ? s_Chooser.lockedText.text : "-";
            return s_Chooser.carousel.SelectedValue + " " + ProbeText.Of(s_Chooser.applyButton.active) + " " +
                   ProbeText.Of(s_Chooser.lockedInfo.active) + " " + text;
        }
    }
}
