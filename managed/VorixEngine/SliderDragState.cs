// What a slider remembers of a thumb drag between events: where and at which value it began.
namespace VorixEngine
{
    internal sealed class SliderDragState
    {
        internal float dragStartPosition;
        internal float dragStartValue;
        internal bool dragging;
    }
}
