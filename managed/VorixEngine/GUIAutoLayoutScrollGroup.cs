// The column of a layout scroll view: it asks its parent for little room, lays its content out
// at the content's own size where the visible area is too small, and leaves room for the bars.
namespace VorixEngine
{
    internal sealed class GUIAutoLayoutScrollGroup : GUIAutoLayoutGroup
    {
        // The smallest size a scroll view asks for when no option sets one.
        const float kSmallestView = 32;

        internal GUIStyle horizontalBar;
        internal GUIStyle verticalBar;
        internal float innerMinWidth;
        internal float innerMaxWidth;
        internal float innerMinHeight;
        internal float innerMaxHeight;
        internal float viewWidth;
        internal float viewHeight;
        internal bool needsHorizontalBar;
        internal bool needsVerticalBar;

        public GUIAutoLayoutScrollGroup()
        {
        }

        float HorizontalBarHeight
        {
            get { return horizontalBar.forcedHeight + horizontalBar.margin.top; }
        }

        float VerticalBarWidth
        {
            get { return verticalBar.forcedWidth + verticalBar.margin.left; }
        }

        internal override void MeasureWidth()
        {
            float savedMin = minWidth, savedMax = maxWidth;
            minWidth = maxWidth = 0;
            base.MeasureWidth();
            innerMinWidth = minWidth;
            innerMaxWidth = maxWidth;
            if (minWidth > kSmallestView)
                minWidth = kSmallestView;
            if (savedMin != 0)
                minWidth = savedMin;
            if (savedMax != 0)
            {
                maxWidth = savedMax;
                widthStretch = 0;
            }
        }

        internal override void MeasureHeight()
        {
            float savedMin = minHeight, savedMax = maxHeight;
            minHeight = maxHeight = 0;
            base.MeasureHeight();
            innerMinHeight = minHeight;
            innerMaxHeight = maxHeight;
            if (needsHorizontalBar)
            {
                minHeight += HorizontalBarHeight;
                maxHeight += HorizontalBarHeight;
            }
            if (minHeight > kSmallestView)
                minHeight = kSmallestView;
            if (savedMin != 0)
                minHeight = savedMin;
            if (savedMax != 0)
            {
                maxHeight = savedMax;
                heightStretch = 0;
            }
        }

        // Content narrower than its minimum is laid out at the minimum and scrolled sideways.
        internal override void PlaceHorizontally(float x, float width)
        {
            float visible = width;
            if (needsVerticalBar)
                visible -= VerticalBarWidth;
            minWidth = innerMinWidth;
            maxWidth = innerMaxWidth;
            if (visible < innerMinWidth)
            {
                needsHorizontalBar = true;
                base.PlaceHorizontally(x, innerMinWidth);
                viewWidth = innerMinWidth;
            }
            else
            {
                needsHorizontalBar = false;
                base.PlaceHorizontally(x, visible);
                viewWidth = visible;
            }
            rect.width = width;
        }

        internal override void PlaceVertically(float y, float height)
        {
            float visible = height;
            if (needsHorizontalBar)
                visible -= HorizontalBarHeight;
            if (visible < innerMinHeight)
            {
                if (!needsHorizontalBar && !needsVerticalBar)
                    MakeRoomForVerticalBar();
                float savedMin = minHeight, savedMax = maxHeight;
                minHeight = innerMinHeight;
                maxHeight = innerMaxHeight;
                base.PlaceVertically(y, innerMinHeight);
                minHeight = savedMin;
                maxHeight = savedMax;
                rect.height = height;
                viewHeight = innerMinHeight;
            }
            else
            {
                minHeight = innerMinHeight;
                maxHeight = innerMaxHeight;
                base.PlaceVertically(y, visible);
                rect.height = height;
                viewHeight = visible;
            }
        }

        // The vertical bar turned out to be needed only now: the content is laid out again in
        // the narrower width, and its heights measured again for it.
        void MakeRoomForVerticalBar()
        {
            float savedWidth = rect.width;
            viewWidth = rect.width - VerticalBarWidth;
            if (viewWidth < innerMinWidth)
                viewWidth = innerMinWidth;
            PlaceHorizontally(rect.x, viewWidth);
            MeasureHeight();
            rect.width = savedWidth;
        }
    }
}
