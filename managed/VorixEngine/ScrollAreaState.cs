// What a scroll area keeps between events under its control ID: its rectangles, its scroll
// position, and a scroll position changed by the wheel or by a request to show a rectangle,
// handed back to the caller at the area's next begin.
namespace VorixEngine
{
    public sealed class ScrollAreaState
    {
        internal Rect position;
        internal Rect visibleRect;
        internal Vector2 scrollPosition;
        internal bool apply;
        internal bool scrollToPending;
        internal Rect scrollToRect;

        // Scrolls just enough to bring the rectangle (in view coordinates) into sight; when it is
        // larger than the visible part, its start edges win.
        public void ScrollToRect(Rect rect)
        {
            scrollToPending = true;
            scrollToRect = rect;
            float u = visibleRect.x + scrollPosition.x;
            float v = visibleRect.width;
            float o = visibleRect.y + scrollPosition.y;
            float t = visibleRect.height;
            if (rect.x + rect.width > u + v)
                scrollPosition.x += rect.x + rect.width - (u + v);
            if (u > rect.x)
                scrollPosition.x -= u - rect.x;
            if (rect.y + rect.height > o + t)
                scrollPosition.y += rect.y + rect.height - (o + t);
            if (o > rect.y)
                scrollPosition.y -= o - rect.y;
            apply = true;
            scrollToPending = false;
        }
    }
}
