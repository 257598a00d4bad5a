// Scripts for the renderer and render-settings tests: material slots and per-renderer copies,
// flags, lightmaps, bounds, placement, drawing on request and the level's render settings;
// each probe returns the checks that failed.
using System;
using VorixEngine;

namespace VorixTests
{
    public static class RendererProbes
    {
        const string kPlain = "Shader \"Plain\" { SubShader { Pass { Lighting Off } } }";
        static string failures;

        static void Check(bool condition, string what)
        {
            if (!condition)
                failures += what + ";";
        }

        static Material Named(string name)
        {
            Material material = new Material(kPlain);
            material.name = name;
            return material;
        }

        public static string Materials(GameObject holder)
        {
            failures = "";
            Renderer renderer = holder.renderer;
            Material first = Named("First");
            Material second = Named("Second");
            renderer.sharedMaterials = new Material[] { first, null, second };
            Material[] shared = renderer.sharedMaterials;
            Check(shared.Length == 3 && shared[0] == first && shared[1] == null && shared[2] == second,
                  "shared slots round trip");
            Check(renderer.sharedMaterial == first, "first shared slot");

            Material own = renderer.material;
            Check(own != first && own.name == "First (Instance)", "material reads a copy");
            Check(renderer.sharedMaterial == own && renderer.material == own, "the copy replaces the slot once");
            Material[] owned = renderer.materials;
            Check(owned.Length == 3 && owned[0] == own && owned[2] != second && owned[2].name == "Second (Instance)",
                  "materials copies each slot");
            Material[] again = renderer.materials;
            Check(again[0] == owned[0] && again[2] == owned[2], "owned copies are not copied again");
            Check(renderer.sharedMaterials[2] == owned[2], "copies are stored in the slots");

            renderer.sharedMaterial = second;
            Check(renderer.sharedMaterials.Length == 3 && renderer.sharedMaterial == second, "shared slot 0 replaced");
            renderer.sharedMaterials = new Material[0];
            Check(renderer.sharedMaterials.Length == 0 && renderer.sharedMaterial == null, "no slots");
            renderer.material = first;
            Check(renderer.sharedMaterials.Length == 1 && renderer.sharedMaterial == first, "material set makes slot 0");
            try
            {
                renderer.materials = null;
                Check(false, "null array accepted");
            }
            catch (NullReferenceException e)
            {
                Check(e.Message == "material array is null", "null array message: " + e.Message);
            }
            Check(renderer.sharedMaterials.Length == 1, "a null array leaves the slots");
            return failures;
        }

        public static string Settings(GameObject holder)
        {
            failures = "";
            Renderer renderer = holder.renderer;
            renderer.castShadows = false;
            renderer.receiveShadows = false;
            Check(!renderer.castShadows && !renderer.receiveShadows, "shadow flags");
            int[,] indices = { { 3, 3 }, { -1, -1 }, { 255, -1 }, { 300, -1 }, { 0, 0 } };
            for (int i = 0; i < indices.GetLength(0); ++i)
            {
                renderer.lightmapIndex = indices[i, 0];
                Check(renderer.lightmapIndex == indices[i, 1], "lightmap index " + indices[i, 0]);
            }
            renderer.lightmapTilingOffset = new Vector4(2, 3, 0.5f, 0.25f);
            Check(renderer.lightmapTilingOffset == new Vector4(2, 3, 0.5f, 0.25f), "tiling offset");
            Check(renderer.localToWorldMatrix == holder.transform.localToWorldMatrix &&
                  renderer.worldToLocalMatrix == holder.transform.worldToLocalMatrix, "placement matrices");
            Check(!renderer.isPartOfStaticBatch && renderer.staticBatchIndex == 0, "not batched");
            renderer.staticBatchRootTransform = holder.transform;
            Check(renderer.staticBatchRootTransform == holder.transform, "batch root");
            renderer.staticBatchRootTransform = null;
            return failures;
        }

        // The world bounds while the renderer is in the scene, then after it was disabled.
        public static string Bounds(GameObject holder)
        {
            Bounds shown = holder.renderer.bounds;
            holder.renderer.enabled = false;
            Bounds hidden = holder.renderer.bounds;
            return shown.center + " " + shown.extents + " " + hidden.center + " " + hidden.extents + " " +
                   holder.renderer.enabled;
        }

        // Each renderer getter's answer: the renderer or "null".
        public static string Getters(GameObject holder, GameObject bare)
        {
            Renderer renderer = holder.renderer;
            return (renderer != null) + " " + (holder.transform.renderer == renderer) + " " +
                   (bare.renderer == null) + " " + (bare.transform.renderer == null);
        }

        public static void Render(GameObject holder, bool setPass, int subset)
        {
            if (setPass)
                new Material(kPlain).SetPass(0);
            holder.renderer.Render(subset);
        }

        public static string RenderSettingsValues()
        {
            failures = "";
            RenderSettings.fog = true;
            RenderSettings.fogColor = new Color(1, 0.5f, 0.25f, 1);
            RenderSettings.fogDensity = 0.125f;
            RenderSettings.ambientLight = new Color(0.25f, 0.5f, 0.75f, 1);
            RenderSettings.haloStrength = 0.75f;
            RenderSettings.flareStrength = 2;
            Check(RenderSettings.fog && RenderSettings.fogColor == new Color(1, 0.5f, 0.25f, 1) &&
                  RenderSettings.fogDensity == 0.125f && RenderSettings.ambientLight == new Color(0.25f, 0.5f, 0.75f, 1) &&
                  RenderSettings.haloStrength == 0.75f && RenderSettings.flareStrength == 2, "values round trip");
            Material sky = Named("Sky");
            RenderSettings.skybox = sky;
            Check(RenderSettings.skybox == sky, "skybox");
            RenderSettings.skybox = null;
            Check(RenderSettings.skybox == null, "no skybox");
            return failures;
        }
    }
}

namespace VorixTests
{
    // The level's lightmap table and occlusion areas.
    public static class SceneSettingsProbes
    {
        static string failures;

        static void Check(bool condition, string what)
        {
            if (!condition)
                failures += what + ";";
        }

        static bool Refused(LightmapData[] lightmaps)
        {
            try
            {
                LightmapSettings.lightmaps = lightmaps;
                return false;
            }
            catch (NullReferenceException)
            {
                return true;
            }
        }

        public static string Lightmaps()
        {
            failures = "";
            Texture2D far = new Texture2D(4, 4);
            LightmapData data = new LightmapData();
            data.lightmap = far;
            Check(data.mainLightmap == far && data.indirectLightmap == null, "aliases");
            LightmapSettings.lightmaps = new LightmapData[] { data };
            LightmapData[] read = LightmapSettings.lightmaps;
            Check(read.Length == 1 && read[0] != data && read[0].lightmap == far && read[0].indirectLightmap == null,
                  "round trip");
            Check(Refused(null) && Refused(new LightmapData[] { data, null }), "null array and element refused");
            Check(LightmapSettings.lightmaps.Length == 1, "a refused table leaves the old one");
            LightmapSettings.lightmapsMode = 2;
            Check(LightmapSettings.lightmapsMode == 2, "mode");
            VorixEngine.Object.DestroyImmediate(far);
            return failures;
        }

        public static string Occlusion(GameObject holder)
        {
            OcclusionArea area = (OcclusionArea)holder.AddComponent(typeof(OcclusionArea));
            area.center = new Vector3(1, 2, 3);
            area.size = new Vector3(4, 5, 6);
            return area.center + " " + area.size;
        }
    }

    // Counts its "OnRenderObject" calls and whether its start came first.
    public class RenderObjectCounter : MonoBehaviour
    {
        public static int calls;
        public static bool startedFirst;
        bool m_Started;

        void Start()
        {
            m_Started = true;
        }

        void OnRenderObject()
        {
            if (calls == 0)
                startedFirst = m_Started;
            ++calls;
        }

        // "calls startedFirst" since the last call; the record starts again.
        public static string Take()
        {
            string text = calls + " " + (startedFirst ? "1" : "0");
            calls = 0;
            startedFirst = false;
            return text;
        }
    }

    // An image filter that copies the camera's picture into the destination and keeps what it
    // was given.
    public class CopyImageFilter : MonoBehaviour
    {
        public static int calls;
        public static bool sourceGiven;
        public static string destinationName = "none";

        void OnRenderImage(RenderTexture source, RenderTexture destination)
        {
            ++calls;
            sourceGiven = source != null;
            destinationName = destination == null ? "null" : destination.name;
            Graphics.Blit(source, destination);
        }

        // "calls sourceGiven destinationName"; the record starts again.
        public static string Take()
        {
            string text = calls + " " + (sourceGiven ? "1" : "0") + " " + destinationName;
            calls = 0;
            sourceGiven = false;
            destinationName = "none";
            return text;
        }
    }
}
