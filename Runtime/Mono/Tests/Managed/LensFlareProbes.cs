// Scripts for the lens flare tests: the flare, colour and brightness of a lens flare and the
// flare of a light, set and read back; each probe returns the checks that failed.
using VorixEngine;

namespace VorixTests
{
    public static class LensFlareProbes
    {
        static string failures;

        static void Check(bool condition, string what)
        {
            if (!condition)
                failures += what + ";";
        }

        public static string Properties(LensFlare lensFlare, Light light, Flare flare)
        {
            failures = "";
            Check(lensFlare.flare == null && lensFlare.brightness == 1 && lensFlare.color == new Color(1, 1, 1, 0),
                  "defaults");
            lensFlare.flare = flare;
            lensFlare.color = new Color(0.5f, 0.25f, 1, 1);
            lensFlare.brightness = 2;
            Check(lensFlare.flare == flare, "flare");
            Check(lensFlare.color == new Color(0.5f, 0.25f, 1, 1), "color");
            Check(lensFlare.brightness == 2, "brightness");
            light.flare = flare;
            Check(light.flare == flare, "light flare");
            return failures;
        }

        public static string ClearFlares(LensFlare lensFlare, Light light)
        {
            failures = "";
            lensFlare.flare = null;
            light.flare = null;
            Check(lensFlare.flare == null && light.flare == null, "flares cleared");
            return failures;
        }
    }
}
