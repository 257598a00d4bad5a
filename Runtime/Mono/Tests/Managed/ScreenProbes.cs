// Scripts for the screen and geometry tests; each probe returns the checks that failed.
using VorixEngine;

namespace VorixTests
{
    public static class ScreenProbes
    {
        static string failures;

        static void Check(bool condition, string what)
        {
            if (!condition)
                failures += what + ";";
        }

        public static string ScreenFacts()
        {
            failures = "";
            Check(Screen.resolutions.Length == 0, "no mode list");
            Resolution current = Screen.currentResolution;
            Check(current.width == Screen.width && current.height == Screen.height && current.refreshRate == 60,
                  "current resolution");
            Screen.fullScreen = false;
            Check(Screen.fullScreen, "always full screen");
            Screen.SetResolution(current.width, current.height, true);
            Check(Screen.width == current.width, "a request of the current size changes nothing");
            Screen.lockCursor = true;
            Check(!Screen.lockCursor, "cursor locking is not allowed here");
            return failures;
        }

        public static string Planes()
        {
            failures = "";
            // Through the identity the frustum is the box from -1 to 1 on every axis; Bounds take a size.
            Plane[] frustum = GeometryUtility.ExtractPlanes(Matrix4x4.identity);
            Check(frustum.Length == 6, "six planes");
            Check(GeometryUtility.TestPlanesAABB(frustum, new Bounds(Vector3.zero, Vector3.one)), "inside");
            Check(!GeometryUtility.TestPlanesAABB(frustum, new Bounds(new Vector3(3, 0, 0), Vector3.one)), "outside");
            Check(GeometryUtility.TestPlanesAABB(frustum, new Bounds(new Vector3(2, 0, 0), Vector3.one * 2)), "touching");
            Check(GeometryUtility.TestPlanesAABB(new Plane[0], new Bounds(new Vector3(50, 0, 0), Vector3.one)),
                  "no planes");
            Plane[] many = new Plane[40];
            for (int i = 0; i < 40; ++i)
                many[i] = new Plane(Vector3.up, 0);
            many[35] = new Plane(Vector3.down, -100);
            Check(GeometryUtility.TestPlanesAABB(many, new Bounds(new Vector3(0, 5, 0), Vector3.one)), "planes past 32");
            return failures;
        }
    }
}
