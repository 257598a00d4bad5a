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

        // One axis of an entry or of edge offsets: the width (left, right) or the height (top,
        // bottom).
        static float MinOf(GUIAutoLayoutEntry e, bool vertical)
        {
            return vertical ? e.minHeight : e.minWidth;
        }

        static float MaxOf(GUIAutoLayoutEntry e, bool vertical)
        {
            return vertical ? e.maxHeight : e.maxWidth;
        }

        static int StretchOf(GUIAutoLayoutEntry e, bool vertical)
        {
            return vertical ? e.heightStretch : e.widthStretch;
        }

        static int Leading(GUIEdgeOffsets offsets, bool vertical)
        {
            return vertical ? offsets.top : offsets.left;
        }

        static int Trailing(GUIEdgeOffsets offsets, bool vertical)
        {
            return vertical ? offsets.bottom : offsets.right;
        }

        static void Measure(GUIAutoLayoutEntry e, bool vertical)
        {
            if (vertical)
                e.MeasureHeight();
            else
                e.MeasureWidth();
        }

        static void Place(GUIAutoLayoutEntry e, float position, float size, bool vertical)
        {
            if (vertical)
                e.PlaceVertically(position, size);
            else
                e.PlaceHorizontally(position, size);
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
            float left = 0, right = 0;
            if (stacksVertically)
                MeasureWidthsAcross(ref left, ref right);
            else
                MeasureAlong(false, out left, out right, out contentMinWidth, out contentMaxWidth, out stretchSumX);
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
            contentMinWidth = contentMaxWidth = 0;
            stretchSumX = 0;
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

        // The sequential axis (a row's width, a column's height): the children one after the
        // other, neighbouring margins collapsed to the larger one; gaps add only their own size.
        void MeasureAlong(bool vertical, out float lead, out float trail, out float contentMin, out float contentMax,
                          out int stretchSum)
        {
            contentMin = contentMax = 0;
            stretchSum = 0;
            float lastTrail = 0;
            bool first = true;
            foreach (GUIAutoLayoutEntry e in entries)
            {
                Measure(e, vertical);
                GUIEdgeOffsets m = e.outerMargin;
                if (!IsGap(e))
                {
                    float between = first ? 0 : Mathf.Max(lastTrail, Leading(m, vertical));
                    first = false;
                    contentMin += MinOf(e, vertical) + spacing + between;
                    contentMax += MaxOf(e, vertical) + spacing + between;
                    lastTrail = Trailing(m, vertical);
                }
                else
                {
                    contentMin += MinOf(e, vertical);
                    contentMax += MaxOf(e, vertical);
                }
                stretchSum += StretchOf(e, vertical);
            }
            contentMin -= spacing;
            contentMax -= spacing;
            lead = Leading(EntryAt(0).outerMargin, vertical);
            trail = lastTrail;
        }

        internal override void MeasureHeight()
        {
            GUIEdgeOffsets padding = style.padding;
            if (entries.Count == 0)
            {
                minHeight = maxHeight = padding.top + padding.bottom;
                return;
            }
            float top = 0, bottom = 0;
            if (stacksVertically)
                MeasureAlong(true, out top, out bottom, out contentMinHeight, out contentMaxHeight, out stretchSumY);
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

        // A row's height: the tallest child; its margins stay outside the content sizes.
        void MeasureHeightsAcross(ref float top, ref float bottom)
        {
            contentMinHeight = contentMaxHeight = 0;
            stretchSumY = 0;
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
            if (stacksVertically)
            {
                PlaceAcross(x, width, false);
                return;
            }
            GUIEdgeOffsets padding = style.padding;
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
            if (!stacksVertically)
            {
                PlaceAcross(y, height, true);
                return;
            }
            GUIEdgeOffsets padding = style.padding;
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

        // The cross axis: each child spans the size inside the padding (a group with its own style)
        // or out to the group's margins, its own margins kept; one that does not stretch stays
        // within its size range.
        void PlaceAcross(float position, float size, bool vertical)
        {
            GUIEdgeOffsets padding = style.padding;
            foreach (GUIAutoLayoutEntry e in entries)
            {
                GUIEdgeOffsets m = e.outerMargin;
                float start, extent;
                if (HasOwnStyle)
                {
                    float lead = Mathf.Max(Leading(m, vertical), Leading(padding, vertical));
                    start = position + lead;
                    extent = size - Mathf.Max(Trailing(m, vertical), Trailing(padding, vertical)) - lead;
                }
                else
                {
                    start = position - Leading(ownMargin, vertical) + Leading(m, vertical);
                    extent = size + Leading(ownMargin, vertical) + Trailing(ownMargin, vertical) -
                             Leading(m, vertical) - Trailing(m, vertical);
                }
                if (StretchOf(e, vertical) == 0)
                    extent = Mathf.Clamp(extent, MinOf(e, vertical), MaxOf(e, vertical));
                Place(e, start, extent, vertical);
            }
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
                float lo = MinOf(e, vertical);
                float hi = MaxOf(e, vertical);
                float extent = lo + (hi - lo) * blend + perShare * StretchOf(e, vertical);
                if (!IsGap(e))
                {
                    GUIEdgeOffsets m = e.outerMargin;
                    float leading = first ? 0 : Leading(m, vertical);
                    first = false;
                    position += Mathf.Max(lastMargin, leading);
                    lastMargin = Trailing(m, vertical);
                }
                Place(e, Mathf.Round(position), Mathf.Round(extent), vertical);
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
