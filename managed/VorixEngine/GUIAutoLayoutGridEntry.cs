// The layout entry of a button grid: cell sizes from the style, the options or the widest and
// tallest content, times the columns and rows, plus the margins between the cells.
namespace VorixEngine
{
    internal sealed class GUIAutoLayoutGridEntry : GUIAutoLayoutEntry
    {
        internal int cellCount;
        internal int columns;
        internal float minCellWidth;
        internal float maxCellWidth;
        internal float minCellHeight;
        internal float maxCellHeight;

        internal GUIAutoLayoutGridEntry(GUIContentRecord[] contents, int columns, GUIStyle style, GUIAutoLayoutOption[] options)
            : base(0, 0, 0, 0, GUIStyle.blank)
        {
            minCellWidth = maxCellWidth = minCellHeight = maxCellHeight = -1;
            cellCount = contents.Length;
            this.columns = columns;
            TakeStyle(style);
            TakeOptions(options);
            if (columns == 0 || cellCount == 0)
                return;
            float spacingX = Mathf.Max(style.margin.left, style.margin.right) * (columns - 1);
            float spacingY = Mathf.Max(style.margin.top, style.margin.bottom) * (RowCount() - 1);
            CellSizesFromStyle(style);
            CellSizesFromOptions(spacingX, spacingY);
            if (minCellWidth == -1 || maxCellWidth == -1 || minCellHeight == -1 || maxCellHeight == -1)
                CellSizesFromContents(contents, style);
            minWidth = minCellWidth * columns + spacingX;
            maxWidth = maxCellWidth * columns + spacingX;
            minHeight = minCellHeight * RowCount() + spacingY;
            maxHeight = maxCellHeight * RowCount() + spacingY;
        }

        internal int RowCount()
        {
            return cellCount / columns + (cellCount % columns != 0 ? 1 : 0);
        }

        void CellSizesFromStyle(GUIStyle style)
        {
            if (style.forcedWidth != 0)
                minCellWidth = maxCellWidth = style.forcedWidth;
            if (style.forcedHeight != 0)
                minCellHeight = maxCellHeight = style.forcedHeight;
        }

        // Sizes that options gave the whole grid, shared out over the cells.
        void CellSizesFromOptions(float spacingX, float spacingY)
        {
            if (minCellWidth == -1)
            {
                if (minWidth != 0)
                    minCellWidth = (minWidth - spacingX) / columns;
                if (maxWidth != 0)
                    maxCellWidth = (maxWidth - spacingX) / columns;
            }
            if (minCellHeight == -1)
            {
                if (minHeight != 0)
                    minCellHeight = (minHeight - spacingY) / RowCount();
                if (maxHeight != 0)
                    maxCellHeight = (maxHeight - spacingY) / RowCount();
            }
        }

        void CellSizesFromContents(GUIContentRecord[] contents, GUIStyle style)
        {
            float widest = 0;
            float tallest = 0;
            foreach (GUIContentRecord content in contents)
            {
                Vector2 size = style.CalcSize(content);
                widest = Mathf.Max(widest, size.x);
                tallest = Mathf.Max(tallest, size.y);
            }
            if (minCellWidth == -1)
                minCellWidth = maxCellWidth != -1 ? Mathf.Min(widest, maxCellWidth) : widest;
            if (maxCellWidth == -1)
                maxCellWidth = minCellWidth != -1 ? Mathf.Max(widest, minCellWidth) : widest;
            if (minCellHeight == -1)
                minCellHeight = maxCellHeight != -1 ? Mathf.Min(tallest, maxCellHeight) : tallest;
            if (maxCellHeight == -1)
                maxCellHeight = minCellHeight != -1 ? Mathf.Max(tallest, minCellHeight) : tallest;
        }

        // Asked for by a layout button grid: the placeholder in the layout event, the placed
        // rectangle in the events after it.
        internal static Rect RequestGridRect(GUIContentRecord[] contents, int columns, GUIStyle style,
                                             GUIAutoLayoutOption[] options)
        {
            GUIAutoLayoutCache current = GUIAutoLayoutUtility.current;
            switch (Event.active.type)
            {
            case EventType.Layout:
                current.group.AddEntry(new GUIAutoLayoutGridEntry(contents, columns, style, options));
                return new Rect(0, 0, 0, 0);
            case EventType.Used:
                return dummyRect;
            default:
                return current.group.NextEntry().rect;
            }
        }
    }
}
