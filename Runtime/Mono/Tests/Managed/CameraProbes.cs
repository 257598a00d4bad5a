// Scripts for the camera tests: settings, aspect and layer distances, the scene's cameras, point
// conversions against a known camera, and rendering into a render texture; each probe returns
// the checks that failed, or the values the test compares.
using System;
using VorixEngine;

namespace VorixTests
{
    public static class CameraProbes
    {
        static string failures;

        static void Check(bool condition, string what)
        {
            if (!condition)
                failures += what + ";";
        }

        static string Distances(Camera camera, int count)
        {
            try
            {
                camera.layerCullDistances = count < 0 ? null : new float[count];
                return "accepted";
            }
            catch (NullReferenceException)
            {
                return "null";
            }
            catch (VorixException e)
            {
                return e.Message;
            }
        }

        public static string Settings(Camera camera)
        {
            failures = "";
            camera.fieldOfViewAlias = 45;
            camera.nearClipPlane = 0.5f;
            camera.farClipPlaneAlias = 200;
            camera.orthographicSize = 7;
            camera.orthographicAlias = true;
            Check(camera.fieldOfView == 45 && camera.nearClipPlaneAlias == 0.5f && camera.farClipPlane == 200 &&
                  camera.orthographicSize == 7 && camera.orthographic, "projection settings");
            camera.orthographic = false;
            camera.depth = 3;
            camera.cullingMask = 5;
            camera.backgroundColor = new Color(0.25f, 0.5f, 0.75f, 1);
            camera.clearFlags = CameraClearFlags.SolidColor;
            Check(camera.depth == 3 && camera.cullingMask == 5 && camera.backgroundColor == new Color(0.25f, 0.5f, 0.75f, 1) &&
                  camera.clearFlags == CameraClearFlags.SolidColor, "drawing settings");
            camera.renderingPath = RenderingPath.DeferredLighting;
            Check(camera.renderingPath == RenderingPath.DeferredLighting && camera.actualRenderingPath == RenderingPath.Forward,
                  "rendering path");
            camera.depthTextureMode = DepthTextureMode.Depth;
            Check(camera.depthTextureMode == DepthTextureMode.Depth, "depth texture mode");

            camera.aspect = 3;
            camera.rect = new Rect(0, 0, 0.5f, 1);
            Check(camera.aspect == 3, "a set aspect survives a rect change");
            camera.ResetAspect();
            Check(camera.aspect == camera.pixelWidth / camera.pixelHeight, "the aspect follows the viewport again");
            camera.rect = new Rect(0, 0, 1, 1);
            Check(camera.aspect == camera.pixelWidth / camera.pixelHeight, "and keeps following it");

            Check(Distances(camera, 31) == " Array needs to contain exactly 32 floats for layerCullDistances." &&
                  Distances(camera, 33) == Distances(camera, 31) && Distances(camera, -1) == "null", "wrong distances refused");
            float[] distances = new float[32];
            distances[4] = 12;
            camera.layerCullDistances = distances;
            float[] read = camera.layerCullDistances;
            Check(read.Length == 32 && read[4] == 12 && read[5] == 0 && read != distances, "distances round trip");

            Matrix4x4 view = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.identity, Vector3.one);
            camera.worldToCameraMatrix = view;
            Check(camera.worldToCameraMatrix == view && camera.cameraToWorldMatrix == view.inverse, "explicit view");
            camera.ResetWorldToCameraMatrix();
            Check(camera.worldToCameraMatrix != view, "implicit view again");
            Check(camera.IsFiltered(camera.gameObject), "every camera filters");
            camera.CopyFrom(null);
            Check(camera.depth == 3, "copying from null changes nothing");
            return failures;
        }

        // The screen point of a world point, the world point back, and two rays that differ only in z.
        public static string Conversions(Camera camera)
        {
            Vector3 screen = camera.WorldToScreenPoint(new Vector3(0, 0, 10));
            Vector3 world = camera.ScreenToWorldPoint(new Vector3(32, 16, 10));
            Vector3 viewport = camera.WorldToViewportPoint(new Vector3(0, 0, 10));
            Ray near = camera.ScreenPointToRay(new Vector3(32, 16, 0));
            Ray far = camera.ScreenPointToRay(new Vector3(32, 16, 100));
            Ray middle = camera.ViewportPointToRay(new Vector3(0.5f, 0.5f, 0));
            return screen + " " + world + " " + viewport + " " + near.origin + " " + near.direction + " " +
                   (near.origin == far.origin && near.direction == far.direction) + " " +
                   (middle.direction == near.direction);
        }

        // "main current all" for the scene's cameras: names, "null" for none.
        public static string Lookup()
        {
            string all = "";
            foreach (Camera camera in Camera.allCameras)
                all += camera.name + ",";
            return Name(Camera.main) + " " + Name(Camera.mainAlias) + " " + Name(Camera.current) + " " + all;
        }

        public static string SetupCurrent(Camera camera)
        {
            Camera.SetupCurrent(camera);
            string withCamera = Name(Camera.current);
            Camera.SetupCurrent(null);
            return withCamera + " " + Name(Camera.current);
        }

        static string Name(Camera camera)
        {
            return camera == null ? "null" : camera.name;
        }

        // Renders the camera into a new render texture cleared with its background colour.
        public static RenderTexture RenderIntoTexture(Camera camera)
        {
            RenderTexture texture = new RenderTexture(16, 16, 16);
            texture.name = "Target";
            camera.targetTexture = texture;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.red;
            camera.Render();
            return camera.targetTexture;
        }

        // Each getter's answer for the camera's game object and for a bare one.
        public static string Getters(GameObject holder, GameObject bare)
        {
            Camera camera = holder.camera;
            return (camera != null) + " " + (holder.transform.camera == camera) + " " + (bare.camera == null) + " " +
                   (bare.transform.camera == null) + " " + (GeometryUtility.ExtractPlanes(camera).Length == 6) + " " +
                   (GeometryUtility.ExtractPlanes(camera) != GeometryUtility.ExtractPlanes(camera));
        }
    }
}
