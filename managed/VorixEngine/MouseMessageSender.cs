// Sends the mouse messages (press, release, drag, enter, over, exit) to the objects under the
// pointer: layer 0 is what the cameras' GUI layers hit, layer 1 what a physics ray hits. The
// player calls SendMouseEvents once per frame after the input is updated.
namespace VorixEngine
{
    public static class MouseMessageSender
    {
        const int kGUILayer = 0;
        const int kRaycastLayer = 1;
        // Layer 2 ignores raycasts, so it never takes mouse hits either.
        const int kIgnoreRaycastMask = 4;

        const string kPress = "OnMouseDown";
        const string kRelease = "OnMouseUp";
        const string kDrag = "OnMouseDrag";
        const string kEnter = "OnMouseEnter";
        const string kOver = "OnMouseOver";
        const string kExit = "OnMouseExit";

        // Per layer, what was under the pointer in the previous pass and where the current
        // press started.
        static HitTarget[] hoverTargets;
        static HitTarget[] pressTargets;
        // The pass's own buffers, kept so that a frame makes no garbage: this pass's hits and
        // the cameras (grown when there are more, emptied after each pass).
        static HitTarget[] hits;
        static Camera[] cameras;

        static MouseMessageSender()
        {
            hoverTargets = new HitTarget[2];
            pressTargets = new HitTarget[2];
            hits = new HitTarget[2];
            cameras = new Camera[4];
        }

        public static void SendMouseEvents()
        {
            hits[kGUILayer] = new HitTarget();
            hits[kRaycastLayer] = new HitTarget();
            Vector3 pointer = Input.mousePosition;
            int cameraCount = Camera.GetAllCamerasInto(cameras);
            if (cameraCount > cameras.Length)
            {
                cameras = new Camera[cameraCount];
                cameraCount = System.Math.Min(Camera.GetAllCamerasInto(cameras), cameras.Length);
            }
            if (!GUIUtility.mouseUsed)
            {
                for (int i = 0; i < cameraCount; ++i)
                    HitThroughCamera(cameras[i], pointer, hits);
            }
            System.Array.Clear(cameras, 0, cameraCount);
            for (int layer = kGUILayer; layer <= kRaycastLayer; ++layer)
            {
                SendPressMessages(layer, hits[layer]);
                SendHoverMessages(layer, hits[layer]);
            }
        }

        // Later cameras override earlier ones; a camera that clears the screen hides the
        // raycast hits of the cameras drawn before it, but never a GUI-layer hit.
        static void HitThroughCamera(Camera camera, Vector3 pointer, HitTarget[] hits)
        {
            if (!camera.pixelRect.Contains(pointer))
                return;
            GUILayer layer = camera.GetComponent<GUILayer>();
            if (layer)
            {
                GUIElement element = layer.HitTest(pointer);
                if (element)
                    hits[kGUILayer] = new HitTarget(element.gameObject, camera);
            }
            if (camera.farClipPlane > 0.0f)
            {
                Ray ray = camera.ScreenPointToRay(pointer);
                RaycastHit hit;
                if (Physics.Raycast(ray, out hit, camera.farClipPlane, camera.cullingMask & ~kIgnoreRaycastMask))
                {
                    GameObject target = hit.rigidbody != null ? hit.rigidbody.gameObject : hit.collider.gameObject;
                    hits[kRaycastLayer] = new HitTarget(target, camera);
                    return;
                }
            }
            if (camera.clearFlags == CameraClearFlags.Skybox || camera.clearFlags == CameraClearFlags.SolidColor)
                hits[kRaycastLayer] = new HitTarget();
        }

        // A press stays with the object it started on until the button goes up.
        static void SendPressMessages(int layer, HitTarget hit)
        {
            HitTarget current = new HitTarget();
            if (Input.GetMouseButtonDown(0))
                current = hit;
            else if (Input.GetMouseButton(0))
                current = pressTargets[layer];
            SendTransition(pressTargets[layer], current, kRelease, kPress, kDrag);
            pressTargets[layer] = current;
        }

        static void SendHoverMessages(int layer, HitTarget current)
        {
            SendTransition(hoverTargets[layer], current, kExit, kEnter, kOver);
            hoverTargets[layer] = current;
        }

        // The same target again gets the stay message; a change sends the leave message to the
        // old target, then the arrive and stay messages to the new one.
        static void SendTransition(HitTarget previous, HitTarget current, string leave, string arrive, string stay)
        {
            if (current == previous)
            {
                if (current)
                    current.SendMessage(stay);
                return;
            }
            if (previous)
                previous.SendMessage(leave);
            if (current)
            {
                current.SendMessage(arrive);
                current.SendMessage(stay);
            }
        }
    }
}
