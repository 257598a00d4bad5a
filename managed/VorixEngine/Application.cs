// The running application as scripts see it: levels and level loading, the player's facts and
// version, the frame rate, calls to a hosting page and the log callback.
using System;
using System.Globalization;
using System.Runtime.CompilerServices;
using System.Text;

namespace VorixEngine
{
    public sealed class Application
    {
        public delegate void LogCallback(string condition, string stackTrace, LogType type);

        // The callback the engine's log lines go to; null when none is registered.
        private static LogCallback s_LogCallback;

        public Application()
        {
        }

        // Asks the player to quit at the end of the frame; CancelQuit withdraws the request.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Quit();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelQuit();

        public static extern int loadedLevel { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string loadedLevelName { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static void LoadLevel(int index)
        {
            LoadLevelAsync(null, index, false, true);
        }

        public static void LoadLevel(string name)
        {
            LoadLevelAsync(name, -1, false, true);
        }

        public static AsyncOperation LoadLevelAsync(string levelName)
        {
            return LoadLevelAsync(levelName, -1, false, false);
        }

        public static AsyncOperation LoadLevelAdditiveAsync(string levelName)
        {
            return LoadLevelAsync(levelName, -1, true, false);
        }

        // Null when the level is neither streamed nor in the build.
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern AsyncOperation LoadLevelAsync(string monoLevelName, int index, bool additive,
                                                            bool mustCompleteNextFrame);

        public static void LoadLevelAdditive(int index)
        {
            LoadLevelAsync(null, index, true, true);
        }

        public static void LoadLevelAdditive(string name)
        {
            LoadLevelAsync(name, -1, true, true);
        }

        public static extern bool isLoadingLevel { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern int levelCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern float GetStreamProgressForLevelByName(string levelName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetStreamProgressForLevel(int levelIndex);

        public static float GetStreamProgressForLevel(string levelName)
        {
            return GetStreamProgressForLevelByName(levelName);
        }

        public static extern int streamedBytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool CanStreamedLevelBeLoadedByName(string levelName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool CanStreamedLevelBeLoaded(int levelIndex);

        public static bool CanStreamedLevelBeLoaded(string levelName)
        {
            return CanStreamedLevelBeLoadedByName(levelName);
        }

        public static extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern bool isEditor { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern bool isWebPlayer { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern int platform { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The window is written as a PNG file of that name in the Documents folder at the end
        // of the frame.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CaptureScreenshot(string filename);

        public static extern bool runInBackground
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static bool isPlayer
        {
            get { return !isEditor; }
        }

        // The object survives level loads, as Object.DontDestroyOnLoad.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DontDestroyOnLoad(Object mono);

        public static extern string dataPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string srcValue { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string absoluteURL { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The older name of absoluteURL.
        public static string absoluteURLLegacy
        {
            get { return absoluteURL; }
        }

        // The text form of a value as a script argument of a hosting page.
        private static string ObjectToJSString(object o)
        {
            if (o == null)
                return "null";
            if (o is string)
                return "\"" + ((string)o).Replace("\"", "\\\"") + "\"";
            if (o is char)
            {
                char c = (char)o;
                return c == '"' ? "\"\\\"\"" : "\"" + c + "\"";
            }
            if (o is float)
                return ((float)o).ToString("R", CultureInfo.InvariantCulture);
            if (o is double)
                return ((double)o).ToString("R", CultureInfo.InvariantCulture);
            return o.ToString();
        }

        public static void ExternalCall(string functionName, params object[] args)
        {
            StringBuilder builder = new StringBuilder();
            builder.Append(functionName);
            builder.Append('(');
            int count = args != null ? args.Length : 0;
            for (int i = 0; i < count; i++)
            {
                if (i != 0)
                    builder.Append(',');
                builder.Append(ObjectToJSString(args[i]));
            }
            builder.Append(')');
            builder.Append(';');
            Internal_ExternalCall(builder.ToString());
        }

        public static void ExternalEval(string script)
        {
            if (script.Length > 0 && script[script.Length - 1] != ';')
                script += ';';
            Internal_ExternalCall(script);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_ExternalCall(string script);

        public static extern string vorixVersion { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetBuildVorixVersion();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetNumericVorixVersion(string version);

        public static extern bool webSecurityEnabled { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string webSecurityHostUrl { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Makes the process fail on purpose: 0 crashes, 1 logs a fatal error, 2 aborts.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void CommitSuicide(int mode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void OpenURL(string url);

        public static extern int targetFrameRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int systemLanguage { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static void RegisterLogCallback(LogCallback handler)
        {
            s_LogCallback = handler;
            SetLogCallbackDefined(handler != null, false);
        }

        // The handler is also called for lines logged on other threads, on those threads.
        public static void RegisterLogCallbackThreaded(LogCallback handler)
        {
            s_LogCallback = handler;
            SetLogCallbackDefined(handler != null, true);
        }

        // Called by the engine for each log line while a callback is registered.
        private static void CallLogCallback(string logString, string stackTrace, LogType type)
        {
            LogCallback handler = s_LogCallback;
            if (handler != null)
                handler(logString, stackTrace, type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void SetLogCallbackDefined(bool defined, bool threaded);

        // The priority of the thread that performs background loads.
        public static extern int backgroundLoadingPriority
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
