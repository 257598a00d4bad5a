// Scripts for the particle, trail, line and skinned mesh renderer tests: settings, sprite-sheet
// frames, line points, bones and meshes set through the script classes, and calls on renderers
// that are gone; each probe returns the checks that failed.
using System;
using VorixEngine;

namespace VorixTests
{
    public static class RendererClassProbes
    {
        static string failures;

        static void Check(bool condition, string what)
        {
            if (!condition)
                failures += what + ";";
        }

        static void Refused(string what, Action call)
        {
            try
            {
                call();
                Check(false, what + " accepted a dead renderer");
            }
            catch (NullReferenceException)
            {
            }
        }

        public static string ParticleRendererSettings(GameObject holder)
        {
            failures = "";
            ParticleRenderer renderer = holder.renderer as ParticleRenderer;
            Check(renderer != null, "renderer is a ParticleRenderer");
            if (renderer == null)
                return failures;
            renderer.particleRenderMode = ParticleRenderMode.Stretched;
            renderer.lengthScale = 3;
            renderer.velocityScale = 0.5f;
            renderer.cameraVelocityScale = 0.25f;
            renderer.maxParticleSizeAlias = 0.75f;
            renderer.uvAnimationXTileAlias = 4;
            renderer.uvAnimationYTile = 2;
            renderer.uvAnimationCycles = 3;
            Check(renderer.particleRenderMode == ParticleRenderMode.Stretched && renderer.lengthScale == 3 &&
                  renderer.velocityScale == 0.5f && renderer.cameraVelocityScale == 0.25f,
                  "mode and stretching read back");
            Check(renderer.maxParticleSize == 0.75f && renderer.uvAnimationXTile == 4 &&
                  renderer.uvAnimationYTile == 2 && renderer.uvAnimationCycles == 3,
                  "aliases reach size and tiles");

            Rect[] tiles = { new Rect(0, 0.5f, 0.5f, 0.5f), new Rect(0.5f, 0, 0.5f, 0.25f) };
            renderer.uvTiles = tiles;
            tiles[0] = new Rect(9, 9, 9, 9);
            Rect[] read = renderer.uvTiles;
            Check(read.Length == 2 && read[0] == new Rect(0, 0.5f, 0.5f, 0.5f) && read[1] == new Rect(0.5f, 0, 0.5f, 0.25f),
                  "tiles are copied in and out");
            read[1] = new Rect(7, 7, 7, 7);
            Check(renderer.uvTiles[1] == new Rect(0.5f, 0, 0.5f, 0.25f), "a read array is a copy");
            bool refused = false;
            try
            {
                renderer.uvTiles = null;
            }
            catch (NullReferenceException exception)
            {
                refused = exception.Message == "";
            }
            Check(refused && renderer.uvTiles.Length == 2, "null tiles are refused and change nothing");

            AnimationCurve curve = new AnimationCurve();
            renderer.widthCurve = curve;
            renderer.heightCurve = curve;
            renderer.rotationCurve = curve;
            Check(renderer.widthCurve == null && renderer.heightCurve == null && renderer.rotationCurve == null,
                  "curves are not kept");
            return failures;
        }

        public static string TrailSettings(GameObject holder)
        {
            failures = "";
            TrailRenderer trail = holder.renderer as TrailRenderer;
            Check(trail != null, "renderer is a TrailRenderer");
            if (trail == null)
                return failures;
            trail.time = 2;
            trail.startWidth = 1;
            trail.endWidth = 0.5f;
            trail.autodestruct = true;
            Check(trail.time == 2 && trail.startWidth == 1 && trail.endWidth == 0.5f && trail.autodestruct,
                  "trail settings read back");
            return failures;
        }

        public static string LinePoints(GameObject holder)
        {
            failures = "";
            LineRenderer line = holder.renderer as LineRenderer;
            Check(line != null, "renderer is a LineRenderer");
            if (line == null)
                return failures;
            // The two points of a new line stay; the two added ones start at the origin.
            line.SetVertexCount(4);
            line.SetPosition(0, new Vector3(1, 2, 3));
            line.SetPosition(2, new Vector3(-1, 0, 4));
            line.SetWidth(0.5f, 0.25f);
            line.SetColors(new Color(2, -1, 0.5f, 1), Color.blue);
            line.useWorldSpace = false;
            Check(!line.useWorldSpace, "local space reads back");
            return failures;
        }

        public static void SetLinePoint(GameObject holder, int index)
        {
            ((LineRenderer)holder.renderer).SetPosition(index, new Vector3(5, 5, 5));
        }

        public static void SetLineVertexCount(GameObject holder, int count)
        {
            ((LineRenderer)holder.renderer).SetVertexCount(count);
        }

        public static string SkinnedBonesAndMesh(GameObject holder, GameObject first, GameObject second)
        {
            failures = "";
            SkinnedMeshRenderer skin = holder.renderer as SkinnedMeshRenderer;
            Check(skin != null, "renderer is a SkinnedMeshRenderer");
            if (skin == null)
                return failures;
            Transform[] bones = { first.transform, null, second.transform };
            skin.bones = bones;
            bones[0] = second.transform;
            Transform[] read = skin.bones;
            Check(read.Length == 3 && read[0] == first.transform && read[1] == null && read[2] == second.transform,
                  "bones round trip with an empty one");
            Check(read.GetType() == typeof(Transform[]), "bones come back as Transform[]");

            Mesh mesh = new Mesh();
            skin.sharedMesh = mesh;
            Check(skin.sharedMesh == mesh, "mesh round trip");
            skin.quality = 2;
            skin.skinNormals = false;
            skin.updateWhenOffscreen = true;
            Check(skin.quality == 2 && !skin.skinNormals && skin.updateWhenOffscreen, "skin settings read back");
            return failures;
        }

        public static string SkinnedBonesAfterDestroy(GameObject holder)
        {
            failures = "";
            SkinnedMeshRenderer skin = (SkinnedMeshRenderer)holder.renderer;
            Transform[] read = skin.bones;
            Check(read.Length == 3 && read[0] != null && read[2] == null, "a destroyed bone reads null: " + read.Length);
            skin.bones = null;
            Check(skin.bones.Length == 0, "null bones leave none");
            skin.sharedMesh = null;
            Check(skin.sharedMesh == null, "mesh cleared");
            return failures;
        }

        public static string DeadRenderers()
        {
            failures = "";
            GameObject holder = new GameObject("gone");
            ParticleRenderer particles = (ParticleRenderer)holder.AddComponent("ParticleRenderer");
            VorixEngine.Object.DestroyImmediate(particles);
            Refused("particleRenderMode", () => { particles.particleRenderMode = ParticleRenderMode.Billboard; });
            Refused("lengthScale", () => { float value = particles.lengthScale; });
            Refused("uvTiles", () => { Rect[] value = particles.uvTiles; });
            Refused("widthCurve", () => { AnimationCurve value = particles.widthCurve; });

            TrailRenderer trail = (TrailRenderer)holder.AddComponent("TrailRenderer");
            VorixEngine.Object.DestroyImmediate(trail);
            Refused("time", () => { float value = trail.time; });
            Refused("autodestruct", () => { trail.autodestruct = true; });

            LineRenderer line = (LineRenderer)holder.AddComponent("LineRenderer");
            VorixEngine.Object.DestroyImmediate(line);
            Refused("SetPosition", () => { line.SetPosition(0, Vector3.zero); });
            Refused("SetColors", () => { line.SetColors(Color.red, Color.red); });
            Refused("SetWidth", () => { line.SetWidth(1, 1); });

            SkinnedMeshRenderer skin = (SkinnedMeshRenderer)holder.AddComponent("SkinnedMeshRenderer");
            VorixEngine.Object.DestroyImmediate(skin);
            Refused("bones", () => { skin.bones = new Transform[0]; });
            Refused("sharedMesh", () => { Mesh value = skin.sharedMesh; });

            LineRenderer never = null;
            Refused("null receiver", () => { never.SetVertexCount(2); });
            VorixEngine.Object.DestroyImmediate(holder);
            return failures;
        }
    }
}
