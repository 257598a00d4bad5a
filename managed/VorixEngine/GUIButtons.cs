// The clickable controls: push buttons, buttons that report while held, on/off toggles, and
// strips and grids of buttons of which one is selected.
using System;

namespace VorixEngine
{
    public partial class GUI
    {
        // Suffixes of the style names of a strip's first, middle and last cells.
        internal const string kStripFirstSuffix = "left";
        internal const string kStripMiddleSuffix = "mid";
        internal const string kStripLastSuffix = "right";

        // Push buttons: true once, on the release over the button that was pressed.

        public static bool PushButton(Rect position, string text)
        {
            return PushButton(position, GUIContentRecord.Temp(text), s_Skin.button);
        }

        public static bool PushButton(Rect position, Texture image)
        {
            return PushButton(position, GUIContentRecord.Temp(image), s_Skin.button);
        }

        public static bool PushButton(Rect position, GUIContentRecord content)
        {
            return PushButton(position, content, s_Skin.button);
        }

        public static bool PushButton(Rect position, string text, GUIStyle style)
        {
            return PushButton(position, GUIContentRecord.Temp(text), style);
        }

        public static bool PushButton(Rect position, Texture image, GUIStyle style)
        {
            return PushButton(position, GUIContentRecord.Temp(image), style);
        }

        public static bool PushButton(Rect position, GUIContentRecord content, GUIStyle style)
        {
            GUIUtility.RequireGUIPass();
            int id = GUIUtility.AllocateControlID(s_ButtonHint, FocusKind.Passive, position);
            Event e = Event.active;
            switch (e.TypeSeenBy(id))
            {
            case EventType.MouseDown:
                if (position.Contains(e.mousePosition))
                    TakeInteraction(id, e);
                return false;
            case EventType.MouseUp:
                if (GUIUtility.activeControl != id)
                    return false;
                ReleaseInteraction(e);
                return position.Contains(e.mousePosition);
            case EventType.MouseDrag:
                if (GUIUtility.activeControl == id)
                    e.MarkUsed();
                return false;
            case EventType.Repaint:
                style.Draw(position, content, id, false);
                return false;
            default:
                return false;
            }
        }

        // Hold buttons: true on every repaint while held with the pointer over them, and on the
        // release over them.

        public static bool HoldButton(Rect position, string text)
        {
            return HoldButton(position, GUIContentRecord.Temp(text), s_Skin.button, FocusKind.Passive);
        }

        public static bool HoldButton(Rect position, Texture image)
        {
            return HoldButton(position, GUIContentRecord.Temp(image), s_Skin.button, FocusKind.Passive);
        }

        public static bool HoldButton(Rect position, GUIContentRecord content)
        {
            return HoldButton(position, content, s_Skin.button, FocusKind.Passive);
        }

        public static bool HoldButton(Rect position, string text, GUIStyle style)
        {
            return HoldButton(position, GUIContentRecord.Temp(text), style, FocusKind.Passive);
        }

        public static bool HoldButton(Rect position, Texture image, GUIStyle style)
        {
            return HoldButton(position, GUIContentRecord.Temp(image), style, FocusKind.Passive);
        }

        public static bool HoldButton(Rect position, GUIContentRecord content, GUIStyle style)
        {
            return HoldButton(position, content, style, FocusKind.Passive);
        }

        internal static bool HoldButton(Rect position, GUIContentRecord content, GUIStyle style, FocusKind focus)
        {
            GUIUtility.RequireGUIPass();
            int id = GUIUtility.AllocateControlID(s_HoldButtonHint, focus, position);
            Event e = Event.active;
            switch (e.TypeSeenBy(id))
            {
            case EventType.MouseDown:
                if (position.Contains(e.mousePosition))
                    TakeInteraction(id, e);
                return false;
            case EventType.MouseUp:
                if (GUIUtility.activeControl != id)
                    return false;
                ReleaseInteraction(e);
                return position.Contains(e.mousePosition);
            case EventType.Repaint:
                style.Draw(position, content, id, false);
                return GUIUtility.activeControl == id && position.Contains(e.mousePosition);
            default:
                return false;
            }
        }

        // Toggles: the value flips on the release over the toggle that was pressed.

        public static bool ToggleButton(Rect position, bool value, string text)
        {
            return ToggleButton(position, value, GUIContentRecord.Temp(text), s_Skin.toggle);
        }

        public static bool ToggleButton(Rect position, bool value, Texture image)
        {
            return ToggleButton(position, value, GUIContentRecord.Temp(image), s_Skin.toggle);
        }

        public static bool ToggleButton(Rect position, bool value, GUIContentRecord content)
        {
            return ToggleButton(position, value, content, s_Skin.toggle);
        }

        public static bool ToggleButton(Rect position, bool value, string text, GUIStyle style)
        {
            return ToggleButton(position, value, GUIContentRecord.Temp(text), style);
        }

        public static bool ToggleButton(Rect position, bool value, Texture image, GUIStyle style)
        {
            return ToggleButton(position, value, GUIContentRecord.Temp(image), style);
        }

        public static bool ToggleButton(Rect position, bool value, GUIContentRecord content, GUIStyle style)
        {
            GUIUtility.RequireGUIPass();
            int id = GUIUtility.AllocateControlID(s_ToggleHint, FocusKind.Passive, position);
            return ToggleCore(position, id, value, content, style);
        }

        internal static bool ToggleCore(Rect position, int id, bool value, GUIContentRecord content, GUIStyle style)
        {
            Event e = Event.active;
            switch (e.TypeSeenBy(id))
            {
            case EventType.MouseDown:
                if (position.Contains(e.mousePosition))
                    TakeInteraction(id, e);
                return value;
            case EventType.MouseUp:
                if (GUIUtility.activeControl != id)
                    return value;
                ReleaseInteraction(e);
                if (!position.Contains(e.mousePosition))
                    return value;
                s_ValueChanged = true;
                return !value;
            case EventType.MouseDrag:
                if (GUIUtility.activeControl == id)
                    e.MarkUsed();
                return value;
            case EventType.Repaint:
                style.Draw(position, content, id, value);
                return value;
            default:
                return value;
            }
        }

        // Strips: one row of buttons, the first, middle and last cells with styles of their own.

        public static int ButtonStrip(Rect position, int selected, string[] texts)
        {
            return ButtonStrip(position, selected, GUIContentRecord.FromTexts(texts), s_Skin.button);
        }

        public static int ButtonStrip(Rect position, int selected, Texture[] images)
        {
            return ButtonStrip(position, selected, GUIContentRecord.FromTextures(images), s_Skin.button);
        }

        public static int ButtonStrip(Rect position, int selected, GUIContentRecord[] contents)
        {
            return ButtonStrip(position, selected, contents, s_Skin.button);
        }

        public static int ButtonStrip(Rect position, int selected, string[] texts, GUIStyle style)
        {
            return ButtonStrip(position, selected, GUIContentRecord.FromTexts(texts), style);
        }

        public static int ButtonStrip(Rect position, int selected, Texture[] images, GUIStyle style)
        {
            return ButtonStrip(position, selected, GUIContentRecord.FromTextures(images), style);
        }

        public static int ButtonStrip(Rect position, int selected, GUIContentRecord[] contents, GUIStyle style)
        {
            GUIStyle first, middle, last;
            FindStripStyles(ref style, out first, out middle, out last, kStripFirstSuffix, kStripMiddleSuffix,
                            kStripLastSuffix);
            return ButtonGridCore(position, selected, contents, contents.Length, style, first, middle, last);
        }

        // Grids: rows of buttons with the given number of columns.

        public static int ButtonGrid(Rect position, int selected, string[] texts, int columns)
        {
            return ButtonGrid(position, selected, GUIContentRecord.FromTexts(texts), columns, null);
        }

        public static int ButtonGrid(Rect position, int selected, Texture[] images, int columns)
        {
            return ButtonGrid(position, selected, GUIContentRecord.FromTextures(images), columns, null);
        }

        public static int ButtonGrid(Rect position, int selected, GUIContentRecord[] contents, int columns)
        {
            return ButtonGrid(position, selected, contents, columns, null);
        }

        public static int ButtonGrid(Rect position, int selected, string[] texts, int columns, GUIStyle style)
        {
            return ButtonGrid(position, selected, GUIContentRecord.FromTexts(texts), columns, style);
        }

        public static int ButtonGrid(Rect position, int selected, Texture[] images, int columns, GUIStyle style)
        {
            return ButtonGrid(position, selected, GUIContentRecord.FromTextures(images), columns, style);
        }

        public static int ButtonGrid(Rect position, int selected, GUIContentRecord[] contents, int columns, GUIStyle style)
        {
            if (style == null)
                style = s_Skin.button;
            return ButtonGridCore(position, selected, contents, columns, style, style, style, style);
        }

        internal static void FindStripStyles(ref GUIStyle style, out GUIStyle first, out GUIStyle middle, out GUIStyle last,
                                             string firstSuffix, string middleSuffix, string lastSuffix)
        {
            if (style == null)
                style = s_Skin.button;
            string name = style.name;
            middle = s_Skin.LookUpStyle(name + middleSuffix) ?? style;
            first = s_Skin.LookUpStyle(name + firstSuffix) ?? middle;
            last = s_Skin.LookUpStyle(name + lastSuffix) ?? middle;
        }

        internal static int GridSpacingWidth(int columns, GUIStyle style, GUIStyle first, GUIStyle middle, GUIStyle last)
        {
            if (columns < 2)
                return 0;
            if (columns == 2)
                return Mathf.Max(first.margin.right, last.margin.left);
            int inner = Mathf.Max(middle.margin.left, middle.margin.right);
            return Mathf.Max(first.margin.right, middle.margin.left) + Mathf.Max(middle.margin.right, last.margin.left) +
                   inner * (columns - 3);
        }

        internal static int ButtonGridCore(Rect position, int selected, GUIContentRecord[] contents, int columns,
                                           GUIStyle style, GUIStyle first, GUIStyle middle, GUIStyle last)
        {
            GUIUtility.RequireGUIPass();
            int count = contents.Length;
            if (count == 0)
                return selected;
            int id = GUIUtility.AllocateControlID(s_GridHint, FocusKind.Passive, position);
            int rows = count / columns + (count % columns != 0 ? 1 : 0);
            float cellWidth = (position.width - GridSpacingWidth(columns, style, first, middle, last)) / columns;
            float cellHeight = (position.height - Mathf.Max(style.margin.top, style.margin.bottom) * (rows - 1)) / rows;
            if (style.forcedWidth != 0)
                cellWidth = style.forcedWidth;
            if (style.forcedHeight != 0)
                cellHeight = style.forcedHeight;
            Event e = Event.active;
            bool owner = GUIUtility.activeControl == id;
            switch (e.TypeSeenBy(id))
            {
            case EventType.MouseDown:
                if (position.Contains(e.mousePosition))
                {
                    Rect[] cells = GridCellRects(position, count, columns, cellWidth, cellHeight, style, first, middle, last);
                    if (GridCellAtPoint(cells, e.mousePosition, true) != -1)
                        TakeInteraction(id, e);
                }
                return selected;
            case EventType.MouseDrag:
                if (owner)
                    e.MarkUsed();
                return selected;
            case EventType.MouseUp:
                if (!owner)
                    return selected;
                ReleaseInteraction(e);
                Rect[] released = GridCellRects(position, count, columns, cellWidth, cellHeight, style, first, middle, last);
                s_ValueChanged = true;
                return GridCellAtPoint(released, e.mousePosition, true);
            case EventType.Repaint:
                DrawGridCells(position, selected, contents, columns, cellWidth, cellHeight, style, first, middle, last, owner);
                return selected;
            default:
                return selected;
            }
        }

        // The cells are drawn in the grid's own space; the selected one last, over its neighbours.
        static void DrawGridCells(Rect position, int selected, GUIContentRecord[] contents, int columns, float cellWidth,
                                  float cellHeight, GUIStyle style, GUIStyle first, GUIStyle middle, GUIStyle last, bool owner)
        {
            int count = contents.Length;
            Event e = Event.active;
            GUIClip.Push(position);
            Rect local = new Rect(0, 0, position.width, position.height);
            Rect[] cells = GridCellRects(local, count, columns, cellWidth, cellHeight, style, first, middle, last);
            int hoverCell = GridCellAtPoint(cells, e.mousePosition, owner);
            GUIUtility.mouseUsed = GUIUtility.mouseUsed || local.Contains(e.mousePosition);
            bool pointerMayHover = (GUIClip.enabled || owner) && (owner || GUIUtility.activeControl == 0);
            for (int i = 0; i < count; ++i)
            {
                if (i == selected)
                    continue;
                bool isHover = i == hoverCell && pointerMayHover;
                CellStyle(i, count, style, first, middle, last).Draw(cells[i], contents[i], isHover, owner && s_InputEnabled,
                                                                     false, false);
            }
            if (selected >= 0 && selected < count)
            {
                bool isHover = selected == hoverCell && pointerMayHover;
                bool isActive = owner || (selected == hoverCell && GUIUtility.activeControl == 0);
                CellStyle(selected, count, style, first, middle, last).Draw(cells[selected], contents[selected], isHover,
                                                                            isActive, true, false);
            }
            GUIClip.Pop();
        }

        static GUIStyle CellStyle(int index, int count, GUIStyle style, GUIStyle first, GUIStyle middle, GUIStyle last)
        {
            if (count == 1)
                return style;
            if (index == 0)
                return first;
            if (index == count - 1)
                return last;
            return middle;
        }

        internal static Rect[] GridCellRects(Rect position, int count, int columns, float cellWidth, float cellHeight,
                                             GUIStyle style, GUIStyle first, GUIStyle middle, GUIStyle last)
        {
            Rect[] cells = new Rect[count];
            float x = position.x;
            float y = position.y;
            int column = 0;
            GUIStyle current = count > 1 ? first : style;
            for (int i = 0; i < count; ++i)
            {
                // Whole pixels horizontally, so neighbouring cells neither overlap nor leave a gap.
                float left = Mathf.Round(x);
                cells[i] = new Rect(left, y, Mathf.Round(x + cellWidth) - left, cellHeight);
                GUIStyle next = i == count - 2 ? last : middle;
                x += cellWidth + Mathf.Max(current.margin.right, next.margin.left);
                current = next;
                if (++column >= columns)
                {
                    column = 0;
                    y += cellHeight + Mathf.Max(style.margin.top, style.margin.bottom);
                    x = position.x;
                }
            }
            return cells;
        }

        // The cell containing the point; else, when asked, the nearest one (the first of equals).
        internal static int GridCellAtPoint(Rect[] cells, Vector2 point, bool findNearest)
        {
            for (int i = 0; i < cells.Length; ++i)
            {
                if (cells[i].Contains(point))
                    return i;
            }
            if (!findNearest)
                return -1;
            int nearest = -1;
            float best = 10000000.0f;
            for (int i = 0; i < cells.Length; ++i)
            {
                Rect r = cells[i];
                float cx = Mathf.Clamp(point.x, r.xMin, r.xMax);
                float cy = Mathf.Clamp(point.y, r.yMin, r.yMax);
                float dx = point.x - cx;
                float dy = point.y - cy;
                float distance = dx * dx + dy * dy;
                if (distance < best)
                {
                    best = distance;
                    nearest = i;
                }
            }
            return nearest;
        }

        static void TakeInteraction(int id, Event e)
        {
            GUIUtility.activeControl = id;
            e.MarkUsed();
        }

        static void ReleaseInteraction(Event e)
        {
            GUIUtility.activeControl = 0;
            e.MarkUsed();
        }
    }
}
