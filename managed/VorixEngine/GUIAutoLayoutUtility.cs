// Connects the layout trees to the GUI passes: one tree per script and per window, built in
// the layout event from the controls' requests, measured and placed after it, and handed out
// rectangle by rectangle, in the same order, in the events that follow.
using System;
using System.Collections.Generic;

namespace VorixEngine
{
    public sealed class GUIAutoLayoutUtility
    {
        // By script instance ID and by window ID; never emptied.
        static readonly Dictionary<int, GUIAutoLayoutCache> s_ScriptCaches = new Dictionary<int, GUIAutoLayoutCache>();
        static readonly Dictionary<int, GUIAutoLayoutCache> s_WindowCaches = new Dictionary<int, GUIAutoLayoutCache>();
        // The working copy: the selected cache's references, its group moving as groups open.
        internal static readonly GUIAutoLayoutCache current = new GUIAutoLayoutCache();
        static readonly Rect s_PlaceholderRect = new Rect(0, 0, 1, 1);
        internal static readonly GUIStyle gapStyleField = new GUIStyle();

        // Pass control

        internal static GUIAutoLayoutCache SelectCache(int id, bool isWindow)
        {
            Dictionary<int, GUIAutoLayoutCache> table = isWindow ? s_WindowCaches : s_ScriptCaches;
            GUIAutoLayoutCache cache;
            if (!table.TryGetValue(id, out cache))
            {
                cache = new GUIAutoLayoutCache();
                table[id] = cache;
            }
            current.CopyFrom(cache);
            return cache;
        }

        internal static void BeginPass(int instanceID)
        {
            GUIAutoLayoutCache cache = SelectCache(instanceID, false);
            if (Event.active.type == EventType.Layout)
                StartTree(cache, new GUIAutoLayoutGroup());
            else
                current.CopyFrom(cache);
        }

        internal static void BeginWindowPass(int windowID, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            GUIAutoLayoutCache cache = SelectCache(windowID, true);
            if (Event.active.type != EventType.Layout)
            {
                current.CopyFrom(cache);
                return;
            }
            GUIAutoLayoutGroup root = new GUIAutoLayoutGroup();
            root.style = style;
            root.windowID = windowID;
            if (options != null)
                root.TakeOptions(options);
            StartTree(cache, root);
        }

        // The previous tree of the cache is dropped.
        static void StartTree(GUIAutoLayoutCache cache, GUIAutoLayoutGroup root)
        {
            cache.group = current.group = root;
            current.openGroups.Clear();
            current.openGroups.Push(root);
            cache.areas = current.areas = new GUIAutoLayoutGroup();
        }

        internal static void LayoutAfterPass()
        {
            if (Event.active.type == EventType.Layout)
                LayoutCurrent();
        }

        internal static void LayoutCurrent()
        {
            GUIAutoLayoutGroup group = current.group;
            if (group.windowID == -1)
            {
                group.MeasureWidth();
                group.PlaceHorizontally(0, Mathf.Min(Screen.width, group.maxWidth));
                group.MeasureHeight();
                group.PlaceVertically(0, Mathf.Min(Screen.height, group.maxHeight));
            }
            else
            {
                LayoutOneGroup(group);
            }
            LayoutAreas(current.areas);
        }

        internal static void LayoutFullScreen()
        {
            GUIAutoLayoutGroup group = current.group;
            group.MeasureWidth();
            group.PlaceHorizontally(0, Screen.width);
            group.MeasureHeight();
            group.PlaceVertically(0, Screen.height);
            LayoutAreas(current.areas);
        }

        // The height the script's controls take at that width.
        internal static float LayoutForWidth(float width)
        {
            GUIAutoLayoutGroup group = current.group;
            if (group == null)
                return 0;
            if (group.windowID != -1)
            {
                LayoutOneGroup(group);
                return 0;
            }
            group.MeasureWidth();
            group.PlaceHorizontally(0, width);
            group.MeasureHeight();
            group.PlaceVertically(0, Mathf.Min(Screen.height, group.maxHeight));
            float height = group.minHeight;
            LayoutAreas(current.areas);
            return height;
        }

        static void LayoutAreas(GUIAutoLayoutGroup areas)
        {
            foreach (GUIAutoLayoutGroup area in areas.entries)
                LayoutOneGroup(area);
            areas.ResetCursor();
        }

        // An area keeps the size its script gave it; a window root takes its window's
        // rectangle within the sizes its content accepts, and a changed rectangle goes back
        // into the window.
        static void LayoutOneGroup(GUIAutoLayoutGroup g)
        {
            if (!g.isWindow)
            {
                float w0 = g.minWidth, w1 = g.maxWidth;
                g.MeasureWidth();
                g.PlaceHorizontally(g.rect.x, Mathf.Clamp(g.maxWidth, w0, w1));
                float h0 = g.minHeight, h1 = g.maxHeight;
                g.MeasureHeight();
                g.PlaceVertically(g.rect.y, Mathf.Clamp(g.maxHeight, h0, h1));
                return;
            }
            GUIWindowRecord window = WindowRegistry.current.FindWindow(g.windowID);
            g.MeasureWidth();
            g.PlaceHorizontally(window.rect.x, Mathf.Clamp(window.rect.width, g.minWidth, g.maxWidth));
            g.MeasureHeight();
            g.PlaceVertically(window.rect.y, Mathf.Clamp(window.rect.height, g.minHeight, g.maxHeight));
            if (g.rect != window.rect)
            {
                window.rect = g.rect;
                window.rectChanged = true;
            }
        }

        internal static GUIAutoLayoutGroup currentGroup
        {
            get { return current.group; }
        }

        // Groups and areas

        internal static GUIAutoLayoutGroup CreateGroup(Type kind)
        {
            if (!typeof(GUIAutoLayoutGroup).IsAssignableFrom(kind))
                throw new ArgumentException("A layout group must be a GUIAutoLayoutGroup or derive from it.");
            return (GUIAutoLayoutGroup)Activator.CreateInstance(kind);
        }

        internal static GUIAutoLayoutGroup OpenGroup(GUIStyle style, GUIAutoLayoutOption[] options, Type kind)
        {
            GUIAutoLayoutGroup g;
            if (BuildsTree())
            {
                g = CreateGroup(kind);
                g.style = style;
                if (options != null)
                    g.TakeOptions(options);
                current.group.AddEntry(g);
            }
            else
            {
                g = NextGroup(current.group);
            }
            Enter(g);
            return g;
        }

        internal static void CloseGroup()
        {
            current.openGroups.Pop();
            current.group = (GUIAutoLayoutGroup)current.openGroups.Peek();
        }

        internal static GUIAutoLayoutGroup OpenArea(GUIStyle style, Type kind)
        {
            GUIAutoLayoutGroup g;
            if (BuildsTree())
            {
                g = CreateGroup(kind);
                g.style = style;
                current.areas.AddEntry(g);
            }
            else
            {
                g = NextGroup(current.areas);
            }
            Enter(g);
            return g;
        }

        static bool BuildsTree()
        {
            EventType type = Event.active.type;
            return type == EventType.Layout || type == EventType.Used;
        }

        static GUIAutoLayoutGroup NextGroup(GUIAutoLayoutGroup parent)
        {
            GUIAutoLayoutGroup g = parent.NextEntry() as GUIAutoLayoutGroup;
            if (g == null)
                throw new ArgumentException("A layout group was opened where the layout event drew a control. The controls " +
                                            "drawn must be the same in every event of a pass; event " + Event.active.type);
            g.ResetCursor();
            return g;
        }

        static void Enter(GUIAutoLayoutGroup g)
        {
            current.openGroups.Push(g);
            current.group = g;
        }

        // Rectangle requests

        public static Rect RequestRect(GUIContentRecord content, GUIStyle style)
        {
            return RequestRect(content, style, null);
        }

        public static Rect RequestRect(GUIContentRecord content, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            GUIUtility.RequireGUIPass();
            switch (Event.active.type)
            {
            case EventType.Layout:
                if (style.HeightDependsOnWidth)
                {
                    current.group.AddEntry(new GUIAutoLayoutWrapEntry(style, content, options));
                }
                else
                {
                    Vector2 size = style.CalcSize(content);
                    current.group.AddEntry(new GUIAutoLayoutEntry(size.x, size.x, size.y, size.y, style, options));
                }
                return s_PlaceholderRect;
            case EventType.Used:
                return s_PlaceholderRect;
            default:
                return current.group.NextEntry().rect;
            }
        }

        public static Rect RequestSizedRect(float width, float height)
        {
            return RequestSizedRect(width, width, height, height, GUIStyle.blank, null);
        }

        public static Rect RequestSizedRect(float width, float height, GUIStyle style)
        {
            return RequestSizedRect(width, width, height, height, style, null);
        }

        public static Rect RequestSizedRect(float width, float height, params GUIAutoLayoutOption[] options)
        {
            return RequestSizedRect(width, width, height, height, GUIStyle.blank, options);
        }

        public static Rect RequestSizedRect(float width, float height, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return RequestSizedRect(width, width, height, height, style, options);
        }

        public static Rect RequestSizedRect(float minWidth, float maxWidth, float minHeight, float maxHeight)
        {
            return RequestSizedRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.blank, null);
        }

        public static Rect RequestSizedRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            return RequestSizedRect(minWidth, maxWidth, minHeight, maxHeight, style, null);
        }

        public static Rect RequestSizedRect(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                            params GUIAutoLayoutOption[] options)
        {
            return RequestSizedRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.blank, options);
        }

        public static Rect RequestSizedRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                                            params GUIAutoLayoutOption[] options)
        {
            Rect placed;
            if (HandOut(out placed))
                return placed;
            current.group.AddEntry(new GUIAutoLayoutEntry(minWidth, maxWidth, minHeight, maxHeight, style, options));
            return s_PlaceholderRect;
        }

        public static Rect RequestAspectRect(float aspect)
        {
            return RequestAspectRect(aspect, GUIStyle.blank, null);
        }

        public static Rect RequestAspectRect(float aspect, GUIStyle style)
        {
            return RequestAspectRect(aspect, style, null);
        }

        public static Rect RequestAspectRect(float aspect, params GUIAutoLayoutOption[] options)
        {
            return RequestAspectRect(aspect, GUIStyle.blank, options);
        }

        // The style is not used by the entry.
        public static Rect RequestAspectRect(float aspect, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            Rect placed;
            if (HandOut(out placed))
                return placed;
            current.group.AddEntry(new GUIAutoLayoutAspectEntry(aspect, options));
            return s_PlaceholderRect;
        }

        // False in the layout event, where the caller adds its entry; otherwise the rectangle to
        // hand out: the placeholder after a control used the event, else the next placed one.
        static bool HandOut(out Rect placed)
        {
            EventType type = Event.active.type;
            placed = s_PlaceholderRect;
            if (type == EventType.Layout)
                return false;
            if (type != EventType.Used)
                placed = current.group.NextEntry().rect;
            return true;
        }

        // The rectangle of the control handed out last.
        public static Rect LastRect()
        {
            EventType type = Event.active.type;
            if (type == EventType.Layout || type == EventType.Used)
                return s_PlaceholderRect;
            return current.group.PreviousEntryRect();
        }

        // Every read keeps the gap style from stretching its entries.
        public static GUIStyle gapStyle
        {
            get
            {
                gapStyleField.growsWidth = false;
                return gapStyleField;
            }
        }
    }
}
