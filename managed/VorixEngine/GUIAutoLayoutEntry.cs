// One element of the automatic layout: the range of sizes it accepts, how it shares free
// space, the style that gives its margins, and the rectangle the layout pass placed it at.
using System.Text;

namespace VorixEngine
{
    internal class GUIAutoLayoutEntry
    {
        GUIStyle m_Style = GUIStyle.blank;
        internal float minWidth;
        internal float maxWidth;
        internal float minHeight;
        internal float maxHeight;
        internal Rect rect = new Rect(0, 0, 0, 0);
        internal int widthStretch;
        internal int heightStretch;

        // Handed out where a rectangle is asked for but none exists.
        internal static Rect dummyRect = new Rect(0, 0, 1, 1);
        // Indentation depth of the text dump.
        internal static int dumpIndent;

        internal GUIAutoLayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            if (style == null)
                style = GUIStyle.blank;
            this.style = style;
        }

        internal GUIAutoLayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                                    GUIAutoLayoutOption[] options)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            this.style = style;
            TakeOptions(options);
        }

        internal GUIStyle style
        {
            get { return m_Style; }
            set
            {
                m_Style = value;
                TakeStyle(value);
            }
        }

        // A style stretches the entry only when it does not fix the size.
        internal virtual void TakeStyle(GUIStyle style)
        {
            widthStretch = style.forcedWidth == 0 && style.growsWidth ? 1 : 0;
            heightStretch = style.forcedHeight == 0 && style.growsHeight ? 1 : 0;
            m_Style = style;
        }

        // Later options override earlier ones; a value of the wrong type throws an invalid cast.
        internal virtual void TakeOptions(GUIAutoLayoutOption[] options)
        {
            if (options == null)
                return;
            foreach (GUIAutoLayoutOption option in options)
                ApplyOption(option);
            if (maxWidth != 0 && maxWidth < minWidth)
                maxWidth = minWidth;
            if (maxHeight != 0 && maxHeight < minHeight)
                maxHeight = minHeight;
        }

        void ApplyOption(GUIAutoLayoutOption option)
        {
            switch (option.kind)
            {
            case GUIAutoLayoutOptionKind.ForcedWidth:
                minWidth = maxWidth = (float)option.value;
                widthStretch = 0;
                break;
            case GUIAutoLayoutOptionKind.ForcedHeight:
                minHeight = maxHeight = (float)option.value;
                heightStretch = 0;
                break;
            case GUIAutoLayoutOptionKind.WidthAtLeast:
                minWidth = (float)option.value;
                if (maxWidth < minWidth)
                    maxWidth = minWidth;
                break;
            case GUIAutoLayoutOptionKind.WidthAtMost:
                maxWidth = (float)option.value;
                if (minWidth > maxWidth)
                    minWidth = maxWidth;
                widthStretch = 0;
                break;
            case GUIAutoLayoutOptionKind.HeightAtLeast:
                minHeight = (float)option.value;
                if (maxHeight < minHeight)
                    maxHeight = minHeight;
                break;
            case GUIAutoLayoutOptionKind.HeightAtMost:
                maxHeight = (float)option.value;
                if (minHeight > maxHeight)
                    minHeight = maxHeight;
                heightStretch = 0;
                break;
            case GUIAutoLayoutOptionKind.GrowsWidth:
                widthStretch = (int)option.value;
                break;
            case GUIAutoLayoutOptionKind.GrowsHeight:
                heightStretch = (int)option.value;
                break;
            }
        }

        internal virtual void PlaceVertically(float y, float height)
        {
            rect.y = y;
            rect.height = height;
        }

        internal virtual void PlaceHorizontally(float x, float width)
        {
            rect.x = x;
            rect.width = width;
        }

        // A plain entry got its sizes when it was made.
        internal virtual void MeasureHeight()
        {
        }

        internal virtual void MeasureWidth()
        {
        }

        internal virtual GUIEdgeOffsets outerMargin
        {
            get { return m_Style.margin; }
        }

        internal static string DumpIndentation()
        {
            StringBuilder indent = new StringBuilder();
            for (int i = 0; i < dumpIndent; ++i)
                indent.Append(" ");
            return indent.ToString();
        }

        // "style name, class, x range, y range: width range, height range", a star marking a
        // stretching axis.
        public override string ToString()
        {
            string name = m_Style != null ? m_Style.name : "<no style>";
            return DumpIndentation() +
                   string.Format("{0} {1} ({2}-{3}, {4}-{5})", name, GetType().Name, rect.x, rect.x + rect.width, rect.y,
                                 rect.y + rect.height) +
                   " - W: " + minWidth + "-" + maxWidth + (widthStretch != 0 ? "+" : "") +
                   ", H: " + minHeight + "-" + maxHeight + (heightStretch != 0 ? "+" : "");
        }
    }
}
