// What a window drag remembers between events: the pointer's offset from the window's corner
// in screen space and the window's rectangle when the drag began.
namespace VorixEngine
{
    internal sealed class WindowDragState
    {
        internal Vector2 dragStartOffset;
        internal Rect startRect;
    }
}
