// The main menu with every page it navigates to, each page noting the messages it gets, a
// menu camera that casts the rays through the buttons, and the plug-in layer's web page.
using VorixEngine;

namespace GameTests
{
    public static class NavigationProbes
    {
        const int kMenuLayer = 11;

        static MainMenu s_Menu;
        static MenuPage[] s_Pages;

        static MenuPage NewPage(string name, int number)
        {
            GameObject root = new GameObject(name);
            root.transform.position = new Vector3(100.0f * number, 10.0f * number, 500.0f);
            root.AddComponent(typeof(PageRecorder));
            MenuPage page = (MenuPage)root.AddComponent(typeof(MenuPage));
            page.pageNumber = number;
            return page;
        }

        static Animation NewAnimation(GameObject holder)
        {
            Animation clips = (Animation)holder.AddComponent(typeof(Animation));
            foreach (string name in new string[] {"MenuIntro", "MenuOut", "MenuIn"})
                clips.AddClip(new AnimationClip(), name);
            return clips;
        }

        // The menu with its pages; it starts at the next frame.
        public static string Menu()
        {
            DestroyMenu();
            // The journal is process-wide: messages of an earlier test's pages go.
            PageRecorder.Take();
            GameObject holder = new GameObject("menu");
            NewAnimation(holder);
            s_Menu = (MainMenu)holder.AddComponent(typeof(MainMenu));
            s_Menu.fadeMaterials = new Material[0];
            s_Menu.viewRig = new GameObject("rig");
            s_Menu.viewRig.transform.position = new Vector3(0.0f, 0.0f, -30.0f);
            GameObject view = new GameObject("menu camera");
            view.transform.position = new Vector3(0.0f, 0.0f, -10.0f);
            s_Menu.menuCamera = (Camera)view.AddComponent(typeof(Camera));
            s_Pages = new MenuPage[13];
            s_Menu.homePage = s_Pages[1] = NewPage("home", 1);
            s_Menu.itemsPage = s_Pages[2] = NewPage("items", 2);
            s_Menu.extrasPage = s_Pages[3] = NewPage("extras", 3);
            s_Menu.themePage = s_Pages[4] = NewPage("theme", 4);
            s_Pages[5] = NewPage("quiet", 5);
            s_Menu.extrasPage1 = s_Pages[6] = NewPage("extras1", 6);
            s_Menu.extrasPage2 = s_Pages[7] = NewPage("extras2", 7);
            s_Menu.extrasPage3 = s_Pages[8] = NewPage("extras3", 8);
            s_Menu.tipsPage = s_Pages[9] = NewPage("tips", 9);
            s_Menu.reloadPage = s_Pages[10] = NewPage("reload", 10);
            s_Pages[11] = NewPage("share", 11);
            s_Pages[12] = NewPage("more", 12);
            return "";
        }

        // A menu made by an earlier call goes with its pages, so that only one menu runs.
        static void DestroyMenu()
        {
            if (!s_Menu)
                return;
            foreach (MenuPage page in s_Pages)
            {
                if (page)
                    VorixEngine.Object.DestroyImmediate(page.gameObject);
            }
            VorixEngine.Object.DestroyImmediate(s_Menu.menuCamera.gameObject);
            VorixEngine.Object.DestroyImmediate(s_Menu.viewRig);
            VorixEngine.Object.DestroyImmediate(s_Menu.gameObject);
        }

        // The animation's two events of the running transition.
        public static string FinishTransition()
        {
            s_Menu.OnTransitionMidpoint();
            s_Menu.OnTransitionEnd();
            return "";
        }

        // The menu idle on the page of that number, the journal emptied.
        public static string SettleOn(int number)
        {
            s_Menu.currentPage = s_Pages[number];
            s_Menu.targetPage = s_Pages[number];
            s_Menu.currentPageNumber = number;
            s_Menu.inTransition = false;
            s_Menu.arrangeMode = false;
            s_Menu.feedMode = false;
            s_Menu.lastPageChange = Time.time;
            foreach (MenuPage page in s_Pages)
            {
                if (page)
                    page.shown = page.pageNumber == number;
            }
            PageRecorder.Take();
            return "";
        }

        public static string Button(int code)
        {
            s_Menu.OnMenuButton(code);
            return "";
        }

        static string PageName(MenuPage page)
        {
            return page ? page.name : "none";
        }

        // "currentPageNumber target inTransition arrange feed catalogueOpen".
        public static string State()
        {
            return s_Menu.currentPageNumber + " " + PageName(s_Menu.targetPage) + " " + ProbeText.Of(s_Menu.inTransition) +
                   " " + ProbeText.Of(s_Menu.arrangeMode) + " " + ProbeText.Of(s_Menu.feedMode) + " " +
                   ProbeText.Of(s_Menu.catalogueOpen);
        }

        public static string Blocked()
        {
            return ProbeText.Of(s_Menu.tankBlocked);
        }

        // The pages shown, by name.
        public static string Shown()
        {
            string names = "";
            for (int i = 1; i < s_Pages.Length; ++i)
            {
                if (s_Pages[i].shown)
                    names += (names.Length > 0 ? "," : "") + s_Pages[i].name;
            }
            return names;
        }

        public static string Journal()
        {
            return PageRecorder.Take();
        }

        public static string Rig()
        {
            return ProbeText.Of(s_Menu.viewRig.transform.position);
        }

        // "tipRequest welcomeDone menuVisible promptDone reloadPending".
        public static string Keys()
        {
            return PlayerPrefs.GetInt(MainMenu.kTipRequestKey, 0) + " " + PlayerPrefs.GetInt(SessionClock.kWelcomeDoneKey, 0) +
                   " " + PlayerPrefs.GetInt(MainMenu.kMenuVisibleKey, -1) + " " + ProbeText.Of(s_Menu.promptDone) + " " +
                   ProbeText.Of(s_Menu.IsInvoking("ReloadLevel"));
        }

        // A button on the ray through the screen's centre, at that distance in front of the
        // menu camera and on that layer.
        public static string AddButton(string setting)
        {
            int[] values = ProbeText.Ints(setting); // code, fireOnPress, distance, layer
            BoxCollider box = TankScene.Box("button " + values[0], new Vector3(0.0f, 0.0f, -10.0f + values[2]),
                                            new Vector3(4.0f, 4.0f, 1.0f), values.Length > 3 ? values[3] : kMenuLayer);
            MenuButtonCode button = (MenuButtonCode)box.gameObject.AddComponent(typeof(MenuButtonCode));
            button.buttonCode = values[0];
            button.fireOnPress = values[1];
            return "";
        }

        public static string SetCatalogueOpen(int open)
        {
            s_Menu.catalogueOpen = open != 0;
            return "";
        }

        public static string Clock()
        {
            return ProbeText.Of(Time.time) + " " + ProbeText.Of(Time.timeSinceLevelLoad);
        }

        public static string SetPoints(int points)
        {
            ProgressStore.Points = points;
            return "";
        }
    }
}
