// A layout entry for word-wrapped content: its width range comes from the style, its height
// from the width it was placed at, unless options fixed them.
namespace VorixEngine
{
    internal sealed class GUIAutoLayoutWrapEntry : GUIAutoLayoutEntry
    {
        // A copy: the caller's shared temporary records change with the next control.
        internal GUIContentRecord content;
        internal float forcedMinHeight;
        internal float forcedMaxHeight;

        internal GUIAutoLayoutWrapEntry(GUIStyle style, GUIContentRecord content, GUIAutoLayoutOption[] options)
            : base(0, 0, 0, 0, style)
        {
            this.content = new GUIContentRecord(content);
            TakeOptions(options);
            forcedMinHeight = minHeight;
            forcedMaxHeight = maxHeight;
        }

        internal override void MeasureWidth()
        {
            if (minWidth != 0 && maxWidth != 0)
                return;
            float measuredMin, measuredMax;
            style.CalcMinMaxWidth(content, out measuredMin, out measuredMax);
            if (minWidth == 0)
                minWidth = measuredMin;
            if (maxWidth == 0)
                maxWidth = measuredMax;
        }

        internal override void MeasureHeight()
        {
            if (forcedMinHeight != 0 && forcedMaxHeight != 0)
                return;
            float height = style.CalcHeight(content, rect.width);
            minHeight = forcedMinHeight != 0 ? forcedMinHeight : height;
            maxHeight = forcedMaxHeight != 0 ? forcedMaxHeight : height;
        }
    }
}
