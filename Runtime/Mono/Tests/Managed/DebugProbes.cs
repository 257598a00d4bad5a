// Script logging calls for the log tests: each returns "ok", or the name of the exception
// it stopped with.
using System;
using Object = VorixEngine.Object;
using VorixEngine;

namespace VorixTests
{
    public static class DebugProbes
    {
        static string Run(Action action)
        {
            try
            {
                action();
                return "ok";
            }
            catch (Exception exception)
            {
                return exception.GetType().Name;
            }
        }

        public static string LogText(Object context) { return Run(() => Debug.Log("fish " + 3, context)); }
        public static string LogNull(Object context) { return Run(() => Debug.Log(null)); }
        public static string WarnText(Object context) { return Run(() => Debug.LogWarning(1.5f, context)); }
        public static string ErrorText(Object context) { return Run(() => Debug.LogError("bad", context)); }
        public static string ErrorNull(Object context) { return Run(() => Debug.LogError(null)); }
        public static string WarnNull(Object context) { return Run(() => Debug.LogWarning(null, context)); }
        public static string PrintText(Object context) { return Run(() => MonoBehaviour.Print(42)); }
        public static string DrawAndBreak(Object context)
        {
            return Run(() =>
            {
                Debug.DrawLine(Vector3.zero, new Vector3(1, 2, 3));
                Debug.DrawRay(Vector3.zero, new Vector3(0, 1, 0), new Color(1, 0, 0));
                Debug.Break();
                Debug.DebugBreak();
            });
        }
        public static string IsDebugBuild(Object context) { return Debug.isDebugBuild ? "debug" : "release"; }

        // The player has no profiler: the setters log, the getters stay at their fixed answers.
        public static string UseProfiler(Object context)
        {
            return Run(() =>
            {
                Profiler.enabled = true;
                Profiler.logFile = "profile.log";
                Profiler.BeginSample("fish");
                Profiler.EndSample();
                if (Profiler.supported || Profiler.enabled || Profiler.logFile != null)
                    throw new InvalidOperationException();
            });
        }

        public static string CaptureReproduction(Object context)
        {
            return Run(() => VorixEngineInternal.Reproduction.CaptureScreenshot());
        }
    }
}
