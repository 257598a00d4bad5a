// Scripts for the light tests: settings and their clamps, the inert reserved members, the
// pixel light count, the lights of a type and layer, and the light getters; each probe
// returns the checks that failed.
using System;
using VorixEngine;

namespace VorixTests
{
    public static class LightProbes
    {
        static string failures;

        static void Check(bool condition, string what)
        {
            if (!condition)
                failures += what + ";";
        }

        public static string Settings(Light light)
        {
            failures = "";
            light.type = LightType.Spot;
            light.color = new Color(1, 0.5f, 0.25f, 1);
            light.shadows = LightShadows.Soft;
            light.shadowStrength = 0.5f;
            light.renderMode = LightRenderMode.ForcePixel;
            light.cullingMask = 6;
            Check(light.type == LightType.Spot && light.color == new Color(1, 0.5f, 0.25f, 1) &&
                  light.shadows == LightShadows.Soft && light.shadowStrength == 0.5f &&
                  light.renderMode == LightRenderMode.ForcePixel && light.cullingMask == 6, "values round trip");
            float[,] clamps = { { 9, 8 }, { 3, 3 }, { -1, 0 } };
            for (int i = 0; i < clamps.GetLength(0); ++i)
            {
                light.intensity = clamps[i, 0];
                Check(light.intensity == clamps[i, 1], "intensity " + clamps[i, 0]);
                light.range = clamps[i, 0];
                Check(light.range == Math.Max(clamps[i, 0], 0), "range " + clamps[i, 0]);
            }
            float[,] angles = { { 0.5f, 1 }, { 200, 179 }, { 45, 45 } };
            for (int i = 0; i < angles.GetLength(0); ++i)
            {
                light.spotAngle = angles[i, 0];
                Check(light.spotAngle == angles[i, 1], "spot angle " + angles[i, 0]);
            }
            light.reservedFloat1 = 5;
            light.reservedFloat2 = 5;
            light.reservedFlag = false;
            Check(light.reservedFloat1 == 0 && light.reservedFloat2 == 0 && light.reservedFlag, "inert members");
            light.cookie = null;
            light.flare = null;
            Check(light.cookie == null && light.flare == null, "no cookie, no flare");
            Light.pixelLightCount = 3;
            Check(Light.pixelLightCount == 3, "pixel light count");
            return failures;
        }

        // The counts of GetLights for the type and each layer.
        public static string Counts(LightType type, int[] layers)
        {
            string counts = "";
            foreach (int layer in layers)
                counts += Light.GetLights(type, layer).Length + ",";
            return counts;
        }

        public static string Getters(GameObject holder, GameObject bare)
        {
            Light light = holder.light;
            return (light != null) + " " + (holder.transform.light == light) + " " + (bare.light == null) + " " +
                   (bare.transform.light == null);
        }
    }
}
