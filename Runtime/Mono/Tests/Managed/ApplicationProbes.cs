// Application calls for the application binding tests: each returns what the script sees,
// formatted with the invariant culture.
using System.Globalization;
using System.Text;
using VorixEngine;

namespace VorixTests
{
    public static class ApplicationProbes
    {
        static AsyncOperation s_Load;
        static StringBuilder s_Lines = new StringBuilder();

        static string F(float value) { return value.ToString("R", CultureInfo.InvariantCulture); }

        public static string Facts()
        {
            return Application.isPlaying + " " + Application.isEditor + " " + Application.isPlayer + " " +
                   Application.isWebPlayer + " " + Application.platform + " " + Application.vorixVersion + " " +
                   Application.webSecurityEnabled + " [" + Application.webSecurityHostUrl + "] " +
                   Application.streamedBytes;
        }

        public static string Quit(bool quit)
        {
            if (quit)
                Application.Quit();
            else
                Application.CancelQuit();
            return "";
        }

        // Background running, paths, the language, a URL and a screenshot.
        public static string Services(string screenshot)
        {
            string text = Application.runInBackground + " " + Application.dataPath.EndsWith("/Data") + " [" +
                          Application.srcValue + "] [" + Application.absoluteURL + "] [" +
                          Application.absoluteURLLegacy + "] " + Application.systemLanguage;
            Application.OpenURL("http://example.invalid/tank");
            Application.CaptureScreenshot(screenshot);
            return text;
        }

        public static string Levels()
        {
            int count = Application.levelCount;
            return count + " " + Application.CanStreamedLevelBeLoaded(count) + " " +
                   Application.CanStreamedLevelBeLoaded(-1) + " " + F(Application.GetStreamProgressForLevel(-1)) + " " +
                   F(Application.GetStreamProgressForLevel(count)) + " " + F(Application.GetStreamProgressForLevel("Any")) +
                   " " + Application.loadedLevel + " [" + Application.loadedLevelName + "] " + Application.isLoadingLevel;
        }

        public static string FirstLevel()
        {
            return Application.CanStreamedLevelBeLoaded(0) + " " + F(Application.GetStreamProgressForLevel(0)) + " " +
                   Application.CanStreamedLevelBeLoaded("") + " " + Application.CanStreamedLevelBeLoaded("No such level");
        }

        public static string StartLoad(string name)
        {
            s_Load = Application.LoadLevelAsync(name);
            return s_Load == null ? "null" : "queued";
        }

        public static string LoadState()
        {
            return s_Load.isDone + " " + F(s_Load.progress) + " " + Application.isLoadingLevel;
        }

        public static void ForgetLoad()
        {
            s_Load = null;
        }

        public static string Priority(int priority)
        {
            Application.backgroundLoadingPriority = priority;
            return Application.backgroundLoadingPriority.ToString();
        }

        public static string TargetFrameRate(int frameRate)
        {
            Application.targetFrameRate = frameRate;
            return Application.targetFrameRate.ToString();
        }

        public static void ExternalEval(string script)
        {
            Application.ExternalEval(script);
        }

        public static void ExternalCall()
        {
            Application.ExternalCall("swim", "say \"hi\"", 'q', '"', 1.5f, 0.25, 7, null);
        }

        public static void Keep(GameObject gameObject)
        {
            Application.DontDestroyOnLoad(gameObject);
        }

        static void Collect(string condition, string stackTrace, LogType type)
        {
            s_Lines.Append(type).Append(':').Append(condition).Append('|');
            // Logged while the engine forwards a line: dropped, so it neither recurses nor arrives.
            Debug.Log("inside the callback");
        }

        public static string LogCallback()
        {
            s_Lines.Length = 0;
            Application.RegisterLogCallback(Collect);
            Debug.Log("first");
            Debug.LogWarning("second");
            Application.RegisterLogCallback(null);
            Debug.Log("after");
            return s_Lines.ToString();
        }
    }
}
