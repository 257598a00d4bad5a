// A camera's GUI layer: draws the GUI elements the camera sees and finds the one under a point.
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public sealed class GUILayer : Behaviour
    {
        // The element under the screen point (x and y in pixels) nearest the viewer, or null.
        public GUIElement HitTest(Vector3 screenPosition)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern GUIElement INTERNAL_CALL_HitTest(GUILayer self, ref Vector3 screenPosition);
    }
}
