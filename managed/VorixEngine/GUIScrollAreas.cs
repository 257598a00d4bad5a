// Nesting constructs: clip groups, which make their rectangle the origin and clip of the
// controls inside, and scroll areas, which show a larger view through their rectangle with
// scrollbars where it does not fit and scroll by the wheel.
using System;
using System.Collections;

namespace VorixEngine
{
    public partial class GUI
    {
        static readonly int s_ClipGroupHint = "BeginClipGroup".GetHashCode();
        static readonly int s_ScrollAreaHint = "BeginScrollArea".GetHashCode();
        static Stack s_ScrollAreaStack = new Stack();

        // Clip groups

        public static void BeginClipGroup(Rect position)
        {
            BeginClipGroup(position, GUIContentRecord.none, GUIStyle.blank);
        }

        public static void BeginClipGroup(Rect position, string text)
        {
            BeginClipGroup(position, GUIContentRecord.Temp(text), GUIStyle.blank);
        }

        public static void BeginClipGroup(Rect position, Texture image)
        {
            BeginClipGroup(position, GUIContentRecord.Temp(image), GUIStyle.blank);
        }

        public static void BeginClipGroup(Rect position, GUIContentRecord content)
        {
            BeginClipGroup(position, content, GUIStyle.blank);
        }

        public static void BeginClipGroup(Rect position, GUIStyle style)
        {
            BeginClipGroup(position, GUIContentRecord.none, style);
        }

        public static void BeginClipGroup(Rect position, string text, GUIStyle style)
        {
            BeginClipGroup(position, GUIContentRecord.Temp(text), style);
        }

        public static void BeginClipGroup(Rect position, Texture image, GUIStyle style)
        {
            BeginClipGroup(position, GUIContentRecord.Temp(image), style);
        }

        public static void BeginClipGroup(Rect position, GUIContentRecord content, GUIStyle style)
        {
            GUIUtility.RequireGUIPass();
            int id = GUIUtility.AllocateControlID(s_ClipGroupHint, FocusKind.Native);
            if (!ReferenceEquals(content, GUIContentRecord.none) || !ReferenceEquals(style, GUIStyle.blank))
            {
                Event e = Event.active;
                if (e.type == EventType.Repaint)
                    style.Draw(position, content, id, false);
                else if (position.Contains(e.mousePosition))
                    GUIUtility.mouseUsed = true;
            }
            GUIClip.Push(position);
        }

        public static void EndClipGroup()
        {
            GUIClip.Pop();
        }

        // Scroll areas

        public static Vector2 BeginScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect)
        {
            return BeginScrollArea(position, scrollPosition, viewRect, false, false, s_Skin.horizontalScrollbar,
                                   s_Skin.verticalScrollbar, s_Skin.scrollView);
        }

        public static Vector2 BeginScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              bool alwaysShowHorizontal, bool alwaysShowVertical)
        {
            return BeginScrollArea(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                                   s_Skin.horizontalScrollbar, s_Skin.verticalScrollbar, s_Skin.scrollView);
        }

        public static Vector2 BeginScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollArea(position, scrollPosition, viewRect, false, false, horizontalScrollbar, verticalScrollbar,
                                   s_Skin.scrollView);
        }

        public static Vector2 BeginScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollArea(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                                   horizontalScrollbar, verticalScrollbar, null);
        }

        internal static Vector2 BeginScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect,
                                                bool alwaysShowHorizontal, bool alwaysShowVertical,
                                                GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, GUIStyle background)
        {
            GUIUtility.RequireGUIPass();
            int id = GUIUtility.AllocateControlID(s_ScrollAreaHint, FocusKind.Native);
            ScrollAreaState state = (ScrollAreaState)GUIUtility.GetControlState(typeof(ScrollAreaState), id);
            if (state.apply)
            {
                scrollPosition = state.scrollPosition;
                state.apply = false;
            }
            state.position = position;
            state.scrollPosition = scrollPosition;
            state.visibleRect = new Rect(viewRect.x, viewRect.y,
                                         position.width - verticalScrollbar.forcedWidth + verticalScrollbar.margin.left,
                                         position.height - horizontalScrollbar.forcedHeight + horizontalScrollbar.margin.top);
            s_ScrollAreaStack.Push(state);
            Rect clip = position;
            Event e = Event.active;
            EventType type = e.type;
            if (type == EventType.Layout)
            {
                SkipScrollbarIDs();
                SkipScrollbarIDs();
            }
            else if (type != EventType.Used)
            {
                bool needHorizontal = alwaysShowHorizontal;
                bool needVertical = alwaysShowVertical;
                if (needHorizontal || viewRect.width > clip.width)
                {
                    clip.height -= horizontalScrollbar.forcedHeight + horizontalScrollbar.margin.top;
                    needHorizontal = true;
                }
                if (needVertical || viewRect.height > clip.height)
                {
                    clip.width -= verticalScrollbar.forcedWidth + verticalScrollbar.margin.left;
                    needVertical = true;
                    if (!needHorizontal && viewRect.width > clip.width)
                    {
                        clip.height -= horizontalScrollbar.forcedHeight + horizontalScrollbar.margin.top;
                        needHorizontal = true;
                    }
                }
                if (type == EventType.Repaint && background != null && !ReferenceEquals(background, GUIStyle.blank))
                {
                    background.Draw(position, position.Contains(e.mousePosition), false, needHorizontal && needVertical,
                                    false);
                }
                if (needHorizontal && !ReferenceEquals(horizontalScrollbar, GUIStyle.blank))
                {
                    Rect bar = new Rect(position.x, position.yMax - horizontalScrollbar.forcedHeight, clip.width,
                                        horizontalScrollbar.forcedHeight);
                    scrollPosition.x = HorizontalScroller(bar, scrollPosition.x, clip.width, 0, viewRect.width,
                                                          horizontalScrollbar);
                }
                else
                {
                    SkipScrollbarIDs();
                    scrollPosition.x = 0;
                }
                if (needVertical)
                {
                    Rect bar = new Rect(clip.xMax + verticalScrollbar.margin.left, clip.y, verticalScrollbar.forcedWidth,
                                        clip.height);
                    scrollPosition.y = VerticalScroller(bar, scrollPosition.y, clip.height, 0, viewRect.height,
                                                        verticalScrollbar);
                }
                else
                {
                    SkipScrollbarIDs();
                    scrollPosition.y = 0;
                }
            }
            GUIClip.Push(clip, new Vector2(Mathf.Round(-scrollPosition.x - viewRect.x), Mathf.Round(-scrollPosition.y - viewRect.y)));
            return scrollPosition;
        }

        // The IDs a scrollbar takes, so the controls after a hidden one keep theirs.
        static void SkipScrollbarIDs()
        {
            GUIUtility.AllocateControlID(s_SliderHint, FocusKind.Native);
            GUIUtility.AllocateControlID(s_HoldButtonHint, FocusKind.Native);
            GUIUtility.AllocateControlID(s_HoldButtonHint, FocusKind.Native);
        }

        public static void EndScrollArea()
        {
            ScrollAreaState state = (ScrollAreaState)s_ScrollAreaStack.Peek();
            GUIUtility.RequireGUIPass();
            GUIClip.Pop();
            s_ScrollAreaStack.Pop();
            Event e = Event.active;
            if (e.type == EventType.ScrollWheel && state.position.Contains(e.mousePosition))
            {
                state.scrollPosition += e.delta * 20;
                state.apply = true;
                e.MarkUsed();
            }
        }

        internal static ScrollAreaState TopScrollAreaState()
        {
            return s_ScrollAreaStack.Count != 0 ? (ScrollAreaState)s_ScrollAreaStack.Peek() : null;
        }

        // Brings the rectangle (in the current clip's space) into view in the innermost scroll area.
        public static void ScrollAreaShowRect(Rect position)
        {
            TopScrollAreaState().ScrollToRect(GUIClip.Unclip(position));
        }
    }
}
