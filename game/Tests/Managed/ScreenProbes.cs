// The screen orientation scripts for their tests: the screen's classification, the missing
// ScreenInfo, an orbiting object's layouts and the orientation manager's shake count.
using System;
using VorixEngine;

namespace GameTests
{
    public static class ScreenProbes
    {
        static FollowOrbit s_Orbit;

        // The code of the current screen, without and with the alternate layout.
        public static string Classify()
        {
            ScreenInfo info = (ScreenInfo)new GameObject("screen").AddComponent(typeof(ScreenInfo));
            info.UpdateOrientationCode();
            int plain = info.orientationCode;
            info.alternateLayout = true;
            info.UpdateOrientationCode();
            return plain + " " + info.orientationCode;
        }

        static string Failure(Func<int> read)
        {
            try
            {
                read();
                return "none";
            }
            catch (InvalidOperationException failure)
            {
                return failure.Message;
            }
        }

        // Reading the code with no ScreenInfo, then setting it outside the editor.
        public static string Failures()
        {
            string missing = Failure(() => ScreenInfo.OrientationCode);
            new GameObject("screen").AddComponent(typeof(ScreenInfo));
            string outsideEditor = Failure(() => ScreenInfo.OrientationCode = 2);
            return missing + "|" + outsideEditor;
        }

        // A ScreenInfo and an orbiting object at (1, 2, 3); both start at the next frame.
        public static string Orbit()
        {
            new GameObject("screen").AddComponent(typeof(ScreenInfo));
            GameObject orbiting = new GameObject("orbiting");
            orbiting.transform.localPosition = new Vector3(1.0f, 2.0f, 3.0f);
            s_Orbit = (FollowOrbit)orbiting.AddComponent(typeof(FollowOrbit));
            return "";
        }

        // Moves the orbiting object elsewhere, as the scene might, and reports "code position".
        public static string MoveOrbiting()
        {
            s_Orbit.transform.localPosition = new Vector3(9.0f, 9.0f, 9.0f);
            return OrbitState();
        }

        public static string OrbitState()
        {
            return s_Orbit.currentCode + " " + ProbeText.Of(s_Orbit.transform.localPosition);
        }

        public static string Orienting()
        {
            new GameObject("orientation").AddComponent(typeof(OrientationManager));
            return "";
        }

        // "shakeCount ShakeCount screenOrientation canDarken".
        public static string Orientation()
        {
            OrientationManager manager = (OrientationManager)VorixEngine.Object.FindObjectOfType(typeof(OrientationManager));
            return manager.shakeCount + " " + PlayerPrefs.GetInt(OrientationManager.kShakeCountKey, -1) + " " +
                   iPhoneSettings.screenOrientation + " " + ProbeText.Of(iPhoneSettings.screenCanDarken);
        }
    }
}
