// Time and layer-mask calls for the time binding tests: each returns what the script sees,
// formatted with the invariant culture.
using System.Globalization;
using VorixEngine;

namespace VorixTests
{
    public static class TimeProbes
    {
        static string F(float value) { return value.ToString("R", CultureInfo.InvariantCulture); }

        public static string Clocks()
        {
            return F(Time.time) + " " + F(Time.deltaTime) + " " + F(Time.smoothDeltaTime) + " " + F(Time.fixedTime) + " " +
                   F(Time.timeSinceLevelLoad) + " " + Time.frameCount + " " + Time.renderedFrameCount;
        }

        public static string SetFixedDeltaTime(float value)
        {
            Time.fixedDeltaTime = value;
            return F(Time.fixedDeltaTime) + " " + F(Time.maximumDeltaTime);
        }

        public static string SetMaximumDeltaTime(float value)
        {
            Time.maximumDeltaTime = value;
            return F(Time.maximumDeltaTime);
        }

        public static string SetTimeScale(float value)
        {
            Time.timeScale = value;
            return F(Time.timeScale);
        }

        public static string SetCaptureFramerate(int value)
        {
            Time.captureFramerate = value;
            return Time.captureFramerate.ToString();
        }

        public static string Realtime()
        {
            return F(Time.realtimeSinceStartup);
        }

        // The short forms of the spring read the frame's delta time at the call.
        public static string SmoothDampShortForms()
        {
            Vector3 velocityA = new Vector3(1, 0, 0), velocityB = velocityA, velocityC = velocityA, velocityD = velocityA;
            Vector3 target = new Vector3(5, 2, 0);
            Vector3 a = Vector3.SmoothDamp(Vector3.zero, target, ref velocityA, 0.5f, 3f);
            Vector3 b = Vector3.SmoothDamp(Vector3.zero, target, ref velocityB, 0.5f, 3f, Time.deltaTime);
            Vector3 c = Vector3.SmoothDamp(Vector3.zero, target, ref velocityC, 0.5f);
            Vector3 d = Vector3.SmoothDamp(Vector3.zero, target, ref velocityD, 0.5f, float.PositiveInfinity, Time.deltaTime);
            bool same = a == b && velocityA == velocityB && c == d && velocityC == velocityD && a != c;
            return same ? "ok" : a + " " + b + " " + c + " " + d;
        }

        public static string Layers(string name)
        {
            return LayerMask.NameToLayer(name) + " [" + LayerMask.LayerToName(LayerMask.NameToLayer(name)) + "] [" +
                   LayerMask.LayerToName(31) + "]";
        }
    }
}
