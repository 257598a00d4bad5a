// The menu pages and the camera for their tests: the launch counter, the touch camera, the
// theme carousel's snap and the settings panel.
using System;
using VorixEngine;

namespace GameTests
{
    public static class MenuProbes
    {
        static CameraTouchControl s_Control;
        static ThemeCarousel s_Carousel;
        static SettingsPanel s_Settings;

        static TextMesh NewText(string name)
        {
            GameObject holder = new GameObject(name);
            holder.AddComponent(typeof(MeshFilter));
            holder.AddComponent(typeof(MeshRenderer));
            return (TextMesh)holder.AddComponent(typeof(TextMesh));
        }

        // A start-up scene's counter with one tip; it starts at the next frame.
        public static string Launch(string tip)
        {
            TextMesh text = NewText("launch");
            LaunchCounter counter = (LaunchCounter)text.gameObject.AddComponent(typeof(LaunchCounter));
            counter.tips = new string[] {tip};
            return "";
        }

        // "shownText uncleanLaunches loadPending".
        public static string Launched()
        {
            LaunchCounter counter = (LaunchCounter)FindCounter();
            TextMesh text = (TextMesh)counter.GetComponent(typeof(TextMesh));
            return text.text.Replace("\n", "|") + " " + PlayerPrefs.GetInt(SessionClock.kUncleanLaunchesKey, 0) + " " +
                   ProbeText.Of(counter.IsInvoking("LoadNext"));
        }

        public static string EndLaunch()
        {
            VorixEngine.Object.DestroyImmediate(FindCounter().gameObject);
            return "";
        }

        static LaunchCounter FindCounter()
        {
            return (LaunchCounter)VorixEngine.Object.FindObjectOfType(typeof(LaunchCounter));
        }

        // The tank camera with its screen classification; both start at the next frame.
        public static string TankCamera(int alternate)
        {
            ScreenInfo info = (ScreenInfo)new GameObject("screen").AddComponent(typeof(ScreenInfo));
            info.alternateLayout = alternate != 0;
            GameObject view = new GameObject("camera");
            view.tag = "MainCamera";
            view.AddComponent(typeof(Camera));
            view.transform.position = new Vector3(0.0f, 18.5f, -100.0f);
            s_Control = (CameraTouchControl)view.AddComponent(typeof(CameraTouchControl));
            return "";
        }

        // Reports "count" fish at x = 0, 3, 6, ... and y = 20, the way the fish do each frame.
        public static string ReportFish(int count)
        {
            for (int i = 0; i < count; ++i)
                s_Control.RecordFishPosition(new Vector3(3.0f * i, 20.0f, 30.0f));
            return "";
        }

        // "lookPoint position fieldOfView".
        public static string CameraState()
        {
            return ProbeText.Of(s_Control.lookPoint) + " " + ProbeText.Of(s_Control.transform.position) + " " +
                   ProbeText.Of(Camera.main.fieldOfView);
        }

        public static string SetZoom(float zoom)
        {
            s_Control.zoom = zoom;
            return "";
        }

        // "count spacing target" in; the snapped entry and the target out.
        public static string Snap(string setting)
        {
            string[] parts = setting.Split(' ');
            if (s_Carousel == null)
                s_Carousel = (ThemeCarousel)new GameObject("carousel").AddComponent(typeof(ThemeCarousel));
            s_Carousel.count = int.Parse(parts[0]);
            s_Carousel.spacing = float.Parse(parts[1], System.Globalization.CultureInfo.InvariantCulture);
            s_Carousel.target = float.Parse(parts[2], System.Globalization.CultureInfo.InvariantCulture);
            s_Carousel.Snap();
            return s_Carousel.selected + " " + ProbeText.Of(s_Carousel.target);
        }

        static GameObject s_ListContent;

        // An item list as a scene makes it (its content set when it wakes), emptied at once by
        // another script before its own start; the content's local y is read by ListContentY.
        public static string FilledBeforeStart()
        {
            s_ListContent = new GameObject("list content");
            s_ListContent.transform.localPosition = new Vector3(0.0f, 3.0f, 0.0f);
            MenuPage page = (MenuPage)new GameObject("list page").AddComponent(typeof(MenuPage));
            page.shown = true;
            ItemScrollList template = (ItemScrollList)new GameObject("list").AddComponent(typeof(ItemScrollList));
            template.contentRoot = s_ListContent;
            template.page = page;
            ItemScrollList list = (ItemScrollList)VorixEngine.Object.Instantiate(template);
            VorixEngine.Object.DestroyImmediate(template.gameObject);
            list.ClearEntries();
            return "";
        }

        public static string ListContentY()
        {
            return ProbeText.Of(s_ListContent.transform.localPosition.y);
        }

        public static string Settings()
        {
            GameObject holder = new GameObject("settings");
            s_Settings = (SettingsPanel)holder.AddComponent(typeof(SettingsPanel));
            s_Settings.clockLabel = NewText("clock");
            s_Settings.soundLabel = NewText("sound");
            s_Settings.cameraLabel = NewText("camera mode");
            return "";
        }

        // Presses the button, then "soundMuted soundLabel".
        public static string Press(int code)
        {
            s_Settings.SubPageButton(code);
            return ProgressStore.SoundMuted + " " + s_Settings.soundLabel.text;
        }
    }
}
