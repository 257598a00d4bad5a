// A row or a column of layout entries: measures its children's size ranges from the leaves
// up, then shares the width and height it is given out over them, margins and padding kept.
using System;
using System.Collections;
using System.Text;

namespace VorixEngine
{
    internal class GUIAutoLayoutGroup : GUIAutoLayoutEntry
    {
        internal ArrayList entries = new ArrayList();
        internal GUIEdgeOffsets ownMargin = new GUIEdgeOffsets();
        internal bool stacksVertically = true;
        internal bool originAtZero;
        internal float spacing;
        internal bool isWindow;
        internal int windowID = -1;
        internal int cursor;
        internal int stretchSumX = 100;
        internal int stretchSumY = 100;
        internal bool heightOptionSet;
        internal bool widthOptionSet;
        internal float contentMinWidth = 100;
        internal float contentMaxWidth = 100;
        internal float contentMinHeight = 100;
        internal float contentMaxHeight = 100;

        public GUIAutoLayoutGroup()
            : base(0, 0, 0, 0, GUIStyle.blank)
        {
        }

        internal GUIAutoLayoutGroup(GUIStyle style, GUIAutoLayoutOption[] options)
            : base(0, 0, 0, 0, style)
        {
            if (options != null)
                TakeOptions(options);
            CopyMargin(style.margin);
        }

        void CopyMargin(GUIEdgeOffsets margin)
        {
            ownMargin.left = margin.left;
            ownMargin.right = margin.right;
            ownMargin.top = margin.top;
            ownMargin.bottom = margin.bottom;
        }

        internal override void TakeOptions(GUIAutoLayoutOption[] options)
        {
            base.TakeOptions(options);
            foreach (GUIAutoLayoutOption option in options)
            {
                switch (option.kind)
                {
                case GUIAutoLayoutOptionKind.ForcedWidth:
                case GUIAutoLayoutOptionKind.WidthAtLeast:
                case GUIAutoLayoutOptionKind.WidthAtMost:
                    widthOptionSet = true;
                    break;
                case GUIAutoLayoutOptionKind.ForcedHeight:
                case GUIAutoLayoutOptionKind.HeightAtLeast:
                case GUIAutoLayoutOptionKind.HeightAtMost:
                    heightOptionSet = true;
                    break;
                case GUIAutoLayoutOptionKind.Spacing:
                    spacing = (int)option.value;
                    break;
                }
            }
        }

        internal override void TakeStyle(GUIStyle style)
        {
            base.TakeStyle(style);
            CopyMargin(style.margin);
        }

        internal override GUIEdgeOffsets outerMargin
        {
            get { return ownMargin; }
        }

        internal void AddEntry(GUIAutoLayoutEntry entry)
        {
            entries.Add(entry);
        }

        internal void ResetCursor()
        {
            cursor = 0;
        }

        // A later event asks for more controls than the layout event drew: the script does not
        // draw the same controls in every event.
        internal GUIAutoLayoutEntry NextEntry()
        {
            if (cursor < entries.Count)
                return (GUIAutoLayoutEntry)entries[cursor++];
            throw new ArgumentException("Getting control " + cursor + "'s position in a group with only " + entries.Count +
                                        " controls when doing " + Event.active.type +
                                        ". The controls drawn must be the same in every event of a pass.");
        }

        internal Rect PreviousEntryRect()
        {
            if (cursor == 0)
            {
                Debug.LogError("You cannot call the last control's rectangle before drawing any control.");
                return dummyRect;
            }
            if (cursor > entries.Count)
            {
                Debug.LogError("Getting control " + cursor + "'s position in a group with only " + entries.Count +
                               " controls when doing " + Event.active.type);
                return dummyRect;
            }
            return ((GUIAutoLayoutEntry)entries[cursor - 1]).rect;
        }

        static bool IsGap(GUIAutoLayoutEntry entry)
        {
            return ReferenceEquals(entry.style, GUIAutoLayoutUtility.gapStyleField);
        }

        bool HasOwnStyle
        {
            get { return !ReferenceEquals(style, GUIStyle.blank); }
        }

        GUIAutoLayoutEntry EntryAt(int index)
        {
            return (GUIAutoLayoutEntry)entries[index];
        }

        // Measuring

        internal override void MeasureWidth()
        {
            GUIEdgeOffsets padding = style.padding;
            if (entries.Count == 0)
            {
                minWidth = maxWidth = padding.left + padding.right;
                return;
            }
            contentMinWidth = contentMaxWidth = 0;
            float left = 0, right = 0;
            stretchSumX = 0;
            if (stacksVertically)
                MeasureWidthsAcross(ref left, ref right);
            else
                MeasureWidthsAlong(ref left, ref right);
            float padLeft = 0, padRight = 0;
            if (HasOwnStyle || heightOptionSet)
            {
                padLeft = Mathf.Max(padding.left, left);
                padRight = Mathf.Max(padding.right, right);
            }
            else
            {
                ownMargin.left = (int)left;
                ownMargin.right = (int)right;
            }
            minWidth = Mathf.Max(minWidth, contentMinWidth + padLeft + padRight);
            if (maxWidth == 0)
            {
                widthStretch += stretchSumX + (style.growsWidth ? 1 : 0);
                maxWidth = contentMaxWidth + padLeft + padRight;
            }
            else
            {
                widthStretch = 0;
            }
            maxWidth = Mathf.Max(maxWidth, minWidth);
            if (style.forcedWidth != 0)
            {
                minWidth = maxWidth = style.forcedWidth;
                widthStretch = 0;
            }
        }

        // A column's width: the widest child with its own margins; the smallest side margins of
        // the children are left for the padding or the parent.
        void MeasureWidthsAcross(ref float left, ref float right)
        {
            bool first = true;
            foreach (GUIAutoLayoutEntry e in entries)
            {
                e.MeasureWidth();
                GUIEdgeOffsets m = e.outerMargin;
                if (!IsGap(e))
                {
                    if (first)
                    {
                        left = m.left;
                        right = m.right;
                        first = false;
                    }
                    else
                    {
                        left = Mathf.Min(m.left, left);
                        right = Mathf.Min(m.right, right);
                    }
                    contentMinWidth = Mathf.Max(e.minWidth + m.left + m.right, contentMinWidth);
                    contentMaxWidth = Mathf.Max(e.maxWidth + m.left + m.right, contentMaxWidth);
                }
                stretchSumX += e.widthStretch;
            }
            contentMinWidth -= left + right;
            contentMaxWidth -= left + right;
        }

        // A row's width: the children one after the other, neighbouring margins collapsed to the
        // larger one; gaps add only their own width.
        void MeasureWidthsAlong(ref float left, ref float right)
        {
            float lastRight = 0;
            bool first = true;
            foreach (GUIAutoLayoutEntry e in entries)
            {
                e.MeasureWidth();
                GUIEdgeOffsets m = e.outerMargin;
                if (!IsGap(e))
                {
                    float between = first ? 0 : Mathf.Max(lastRight, m.left);
                    first = false;
                    contentMinWidth += e.minWidth + spacing + between;
                    contentMaxWidth += e.maxWidth + spacing + between;
                    lastRight = m.right;
                }
                else
                {
                    contentMinWidth += e.minWidth;
                    contentMaxWidth += e.maxWidth;
                }
                stretchSumX += e.widthStretch;
            }
            contentMinWidth -= spacing;
            contentMaxWidth -= spacing;
            left = EntryAt(0).outerMargin.left;
            right = lastRight;
        }

        internal override void MeasureHeight()
        {
            GUIEdgeOffsets padding = style.padding;
            if (entries.Count == 0)
            {
                minHeight = maxHeight = padding.top + padding.bottom;
                return;
            }
            contentMinHeight = contentMaxHeight = 0;
            float top = 0, bottom = 0;
            stretchSumY = 0;
            if (stacksVertically)
                MeasureHeightsAlong(ref top, ref bottom);
            else
                MeasureHeightsAcross(ref top, ref bottom);
            float padTop = 0, padBottom = 0;
            if (HasOwnStyle || widthOptionSet)
            {
                padTop = Mathf.Max(padding.top, top);
                padBottom = Mathf.Max(padding.bottom, bottom);
            }
            else
            {
                ownMargin.top = (int)top;
                ownMargin.bottom = (int)bottom;
            }
            minHeight = Mathf.Max(minHeight, contentMinHeight + padTop + padBottom);
            if (maxHeight == 0)
            {
                heightStretch += stretchSumY + (style.growsHeight ? 1 : 0);
                maxHeight = contentMaxHeight + padTop + padBottom;
            }
            else
            {
                heightStretch = 0;
            }
            maxHeight = Mathf.Max(maxHeight, minHeight);
            if (style.forcedHeight != 0)
            {
                minHeight = maxHeight = style.forcedHeight;
                heightStretch = 0;
            }
        }

        void MeasureHeightsAlong(ref float top, ref float bottom)
        {
            float lastBottom = 0;
            bool first = true;
            foreach (GUIAutoLayoutEntry e in entries)
            {
                e.MeasureHeight();
                GUIEdgeOffsets m = e.outerMargin;
                if (!IsGap(e))
                {
                    float between = first ? 0 : Mathf.Max(lastBottom, m.top);
                    first = false;
                    contentMinHeight += e.minHeight + spacing + between;
                    contentMaxHeight += e.maxHeight + spacing + between;
                    lastBottom = m.bottom;
                }
                else
                {
                    contentMinHeight += e.minHeight;
                    contentMaxHeight += e.maxHeight;
                }
                stretchSumY += e.heightStretch;
            }
            contentMinHeight -= spacing;
            contentMaxHeight -= spacing;
            top = EntryAt(0).outerMargin.top;
            bottom = lastBottom;
        }

        // A row's height: the tallest child; its margins stay outside the content sizes.
        void MeasureHeightsAcross(ref float top, ref float bottom)
        {
            bool first = true;
            foreach (GUIAutoLayoutEntry e in entries)
            {
                e.MeasureHeight();
                GUIEdgeOffsets m = e.outerMargin;
                if (!IsGap(e))
                {
                    if (first)
                    {
                        top = m.top;
                        bottom = m.bottom;
                        first = false;
                    }
                    else
                    {
                        top = Mathf.Min(m.top, top);
                        bottom = Mathf.Min(m.bottom, bottom);
                    }
                    contentMinHeight = Mathf.Max(e.minHeight, contentMinHeight);
                    contentMaxHeight = Mathf.Max(e.maxHeight, contentMaxHeight);
                }
                stretchSumY += e.heightStretch;
            }
        }

        // Placing

        internal override void PlaceHorizontally(float x, float width)
        {
            base.PlaceHorizontally(x, width);
            if (originAtZero)
                x = 0;
            GUIEdgeOffsets padding = style.padding;
            if (stacksVertically)
            {
                foreach (GUIAutoLayoutEntry e in entries)
                {
                    GUIEdgeOffsets m = e.outerMargin;
                    float ex, ew;
                    if (HasOwnStyle)
                    {
                        float l = Mathf.Max(m.left, padding.left);
                        ex = x + l;
                        ew = width - Mathf.Max(m.right, padding.right) - l;
                    }
                    else
                    {
                        ex = x - ownMargin.left + m.left;
                        ew = width + ownMargin.left + ownMargin.right - m.left - m.right;
                    }
                    e.PlaceHorizontally(ex, e.widthStretch != 0 ? ew : Mathf.Clamp(ew, e.minWidth, e.maxWidth));
                }
                return;
            }
            if (HasOwnStyle)
            {
                float pl = padding.left, pr = padding.right;
                if (entries.Count > 0)
                {
                    pl = Mathf.Max(pl, EntryAt(0).outerMargin.left);
                    pr = Mathf.Max(pr, EntryAt(entries.Count - 1).outerMargin.right);
                }
                x += pl;
                width -= pr + pl;
            }
            PlaceAlong(x, width, contentMinWidth, contentMaxWidth, stretchSumX, false);
        }

        internal override void PlaceVertically(float y, float height)
        {
            base.PlaceVertically(y, height);
            if (entries.Count == 0)
                return;
            if (originAtZero)
                y = 0;
            GUIEdgeOffsets padding = style.padding;
            if (!stacksVertically)
            {
                foreach (GUIAutoLayoutEntry e in entries)
                {
                    GUIEdgeOffsets m = e.outerMargin;
                    float ey, eh;
                    if (HasOwnStyle)
                    {
                        float t = Mathf.Max(m.top, padding.top);
                        ey = y + t;
                        eh = height - Mathf.Max(m.bottom, padding.bottom) - t;
                    }
                    else
                    {
                        ey = y - ownMargin.top + m.top;
                        eh = height + ownMargin.top + ownMargin.bottom - m.top - m.bottom;
                    }
                    e.PlaceVertically(ey, e.heightStretch != 0 ? eh : Mathf.Clamp(eh, e.minHeight, e.maxHeight));
                }
                return;
            }
            if (HasOwnStyle)
            {
                float pt = padding.top, pb = padding.bottom;
                pt = Mathf.Max(pt, EntryAt(0).outerMargin.top);
                pb = Mathf.Max(pb, EntryAt(entries.Count - 1).outerMargin.bottom);
                y += pt;
                height -= pb + pt;
            }
            PlaceAlong(y, height, contentMinHeight, contentMaxHeight, stretchSumY, true);
        }

        // The sequential axis: every child gets its minimum, the same fraction of the way to its
        // maximum, and its shares of what is left beyond all maximums; positions and sizes are
        // rounded to whole pixels, halves to even.
        void PlaceAlong(float position, float size, float contentMin, float contentMax, int stretchSum, bool vertical)
        {
            float available = size - spacing * (entries.Count - 1);
            float blend = 0;
            if (contentMin != contentMax)
                blend = Mathf.Clamp((available - contentMin) / (contentMax - contentMin), 0, 1);
            float perShare = 0;
            if (available > contentMax && stretchSum > 0)
                perShare = (available - contentMax) / stretchSum;
            float lastMargin = 0;
            bool first = true;
            foreach (GUIAutoLayoutEntry e in entries)
            {
                float lo = vertical ? e.minHeight : e.minWidth;
                float hi = vertical ? e.maxHeight : e.maxWidth;
                float extent = lo + (hi - lo) * blend + perShare * (vertical ? e.heightStretch : e.widthStretch);
                if (!IsGap(e))
                {
                    GUIEdgeOffsets m = e.outerMargin;
                    float leading = first ? 0 : (vertical ? m.top : m.left);
                    first = false;
                    position += Mathf.Max(lastMargin, leading);
                    lastMargin = vertical ? m.bottom : m.right;
                }
                if (vertical)
                    e.PlaceVertically(Mathf.Round(position), Mathf.Round(extent));
                else
                    e.PlaceHorizontally(Mathf.Round(position), Mathf.Round(extent));
                position += extent + spacing;
            }
        }

        public override string ToString()
        {
            string indent = DumpIndentation();
            StringBuilder text = new StringBuilder();
            text.Append(base.ToString()).Append(" [").Append(contentMinHeight).Append("] {\n");
            dumpIndent += 4;
            foreach (GUIAutoLayoutEntry e in entries)
                text.Append(e.ToString()).Append("\n");
            text.Append(indent).Append("}");
            dumpIndent -= 4;
            return text.ToString();
        }
    }
}
