// The base of the screen-space GUI elements that a camera's GUI layer draws: their screen
// rectangles and hit tests.
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public class GUIElement : Behaviour
    {
        // Whether the screen point (x and y in pixels) lies in the element's rectangle for the camera.
        public bool HitTest(Vector3 screenPosition, Camera camera)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition, camera);
        }

        public bool HitTest(Vector3 screenPosition)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition, null);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_HitTest(GUIElement self, ref Vector3 screenPosition, Camera camera);

        // The element's rectangle in screen pixels for the camera (null: the window).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Rect GetScreenRect(Camera camera);

        public Rect GetScreenRect()
        {
            return GetScreenRect(null);
        }
    }
}
