// In-game windows: declared by scripts in every GUI pass, drawn by their window functions after
// the scripts' GUI, back to front; a press brings the window under the pointer to the front and
// gives it the events, and a drag area moves it.
using System;
using System.Collections;

namespace VorixEngine
{
    public partial class GUI
    {
        internal static int focusedWindowID = -1;
        static bool s_WindowOrderDirty;
        static WindowRegistry s_DefaultWindows;

        // The ID of the window being drawn; -1 outside windows.
        internal static int CurrentWindowID()
        {
            GUIWindowRecord window = GUIWindowRecord.currentWindow;
            return window != null ? window.windowID : -1;
        }

        public static Rect WindowFrame(int id, Rect position, WindowCallback function, string text)
        {
            return WindowFrame(id, position, function, GUIContentRecord.Temp(text), s_Skin.window, true);
        }

        public static Rect WindowFrame(int id, Rect position, WindowCallback function, Texture image)
        {
            return WindowFrame(id, position, function, GUIContentRecord.Temp(image), s_Skin.window, true);
        }

        public static Rect WindowFrame(int id, Rect position, WindowCallback function, GUIContentRecord content)
        {
            return WindowFrame(id, position, function, content, s_Skin.window, true);
        }

        public static Rect WindowFrame(int id, Rect position, WindowCallback function, string text, GUIStyle style)
        {
            return WindowFrame(id, position, function, GUIContentRecord.Temp(text), style, true);
        }

        public static Rect WindowFrame(int id, Rect position, WindowCallback function, Texture image, GUIStyle style)
        {
            return WindowFrame(id, position, function, GUIContentRecord.Temp(image), style, true);
        }

        public static Rect WindowFrame(int id, Rect position, WindowCallback function, GUIContentRecord content,
                                       GUIStyle style)
        {
            return WindowFrame(id, position, function, content, style, true);
        }

        // A rectangle changed by a drag since the last declaration is kept once and returned, so
        // the caller stores it.
        internal static Rect WindowFrame(int id, Rect position, WindowCallback function, GUIContentRecord content,
                                         GUIStyle style, bool forceSize)
        {
            GUIUtility.RequireGUIPass();
            Hashtable windows = WindowRegistry.current.windows;
            GUIWindowRecord record = windows[id] as GUIWindowRecord;
            if (record == null)
            {
                record = new GUIWindowRecord(id);
                windows[id] = record;
                s_WindowOrderDirty = true;
            }
            if (!record.rectChanged)
                record.rect = position;
            record.rectChanged = false;
            record.style = style;
            record.title.text = content.text;
            record.title.image = content.image;
            record.title.tooltip = content.tooltip;
            record.windowFunction = function;
            record.used = true;
            record.inputEnabled = s_InputEnabled;
            record.tint = s_TintColor;
            record.backgroundTint = s_BackgroundTint;
            record.contentTint = s_ContentTint;
            record.matrix = guiMatrix;
            record.skin = s_Skin;
            record.forceSize = forceSize;
            return record.rect;
        }

        public static void WindowDragArea()
        {
            WindowDragArea(new Rect(0, 0, 10000, 10000));
        }

        // Makes that part of the current window a handle that drags the window.
        public static void WindowDragArea(Rect position)
        {
            GUIUtility.RequireGUIPass();
            GUIWindowRecord window = GUIWindowRecord.currentWindow;
            if (window == null)
            {
                Debug.LogError("WindowDragArea can only be used inside a window function.");
                return;
            }
            int id = GUIUtility.AllocateControlID(FocusKind.Native);
            WindowDragState state = (WindowDragState)GUIUtility.GetControlState(typeof(WindowDragState), id + 100);
            Event e = Event.active;
            switch (e.TypeSeenBy(id))
            {
            case EventType.MouseDown:
                if (position.Contains(e.mousePosition) && GUIUtility.activeControl == 0)
                {
                    GUIUtility.activeControl = id;
                    e.MarkUsed();
                    Vector3 corner = window.matrix.MultiplyPoint3x4(new Vector3(window.rect.x, window.rect.y, 0));
                    state.dragStartOffset = GUIClip.absoluteMousePosition - new Vector2(corner.x, corner.y);
                    state.startRect = window.rect;
                }
                break;
            case EventType.MouseUp:
                if (GUIUtility.activeControl == id)
                {
                    GUIUtility.activeControl = 0;
                    e.MarkUsed();
                }
                break;
            case EventType.MouseDrag:
                if (GUIUtility.activeControl == id)
                {
                    Vector2 target = GUIClip.absoluteMousePosition - state.dragStartOffset;
                    Vector3 q = window.matrix.inverse.MultiplyPoint3x4(new Vector3(target.x, target.y, 0));
                    window.rect = new Rect(q.x, q.y, state.startRect.width, state.startRect.height);
                    window.rectChanged = true;
                    e.MarkUsed();
                }
                break;
            }
        }

        public static void RaiseWindow(int windowID)
        {
            SetWindowDepth(windowID, -1);
        }

        public static void LowerWindow(int windowID)
        {
            SetWindowDepth(windowID, 10000);
        }

        static void SetWindowDepth(int windowID, int depth)
        {
            GUIUtility.RequireGUIPass();
            GUIWindowRecord record = WindowRegistry.current.FindWindow(windowID);
            if (record == null)
                return;
            record.depth = depth;
            s_WindowOrderDirty = true;
        }

        public static void FocusWindowByID(int windowID)
        {
            GUIUtility.RequireGUIPass();
            focusedWindowID = windowID;
        }

        public static void ClearWindowFocus()
        {
            GUIUtility.RequireGUIPass();
            focusedWindowID = -1;
        }

        // Front to back.
        internal static ArrayList SortedWindows()
        {
            ArrayList list = new ArrayList(WindowRegistry.current.windows.Values);
            list.Sort();
            return list;
        }

        // The front-most window under the pointer, each tried in its own matrix; the GUI matrix
        // is left at the last one tried.
        internal static GUIWindowRecord WindowUnderPointer()
        {
            foreach (GUIWindowRecord record in SortedWindows())
            {
                guiMatrix = record.matrix;
                if (record.rect.Contains(Event.active.mousePosition))
                    return record;
            }
            return null;
        }

        // Called by the engine before the scripts' GUI: the windows get the event first.
        internal static void BeginWindows(Event evt, int skinMode, IDList idList, int registryKey)
        {
            if (registryKey == 0)
            {
                if (s_DefaultWindows == null)
                    s_DefaultWindows = new WindowRegistry();
                WindowRegistry.current = s_DefaultWindows;
            }
            else
            {
                WindowRegistry.current = WindowRegistry.Keyed(registryKey);
            }
            GUIAutoLayoutCache layoutState = GUIAutoLayoutUtility.current;
            GUIAutoLayoutGroup savedGroup = layoutState.group, savedAreas = layoutState.areas;
            Stack savedOpenGroups = layoutState.openGroups;
            Matrix4x4 savedMatrix = guiMatrix;
            Event e = Event.active;
            EventType type = e.type;
            GUIWindowRecord chosen = null;
            switch (type)
            {
            case EventType.Repaint:
                return;
            case EventType.Layout:
                foreach (GUIWindowRecord record in WindowRegistry.current.windows.Values)
                    record.used = false;
                break;
            case EventType.MouseDown:
                chosen = PressWindow();
                break;
            case EventType.MouseUp:
            case EventType.MouseDrag:
                chosen = GUIUtility.activeControl == 0 ? WindowUnderPointer() : FocusedWindow();
                break;
            case EventType.DragUpdated:
            case EventType.DragPerform:
            case (EventType)15:
                chosen = WindowUnderPointer();
                break;
            default:
                chosen = FocusedWindow();
                break;
            }
            if (chosen != null)
            {
                chosen.RestoreWindowGUIState();
                IDList saved = GUIUtility.currentIDList;
                bool layout = type == EventType.Layout;
                GUIUtility.SetCurrentIDList(idList, chosen.windowID, true, layout);
                chosen.RunWindowFunction();
                GUIUtility.SetCurrentIDList(saved, 0, false, layout);
                GUIUtility.SetDidGUIWindowsEatLastEvent(true);
            }
            guiMatrix = savedMatrix;
            layoutState.Restore(savedGroup, savedOpenGroups, savedAreas);
        }

        // A press focuses the front-most window under the pointer and brings it to the front.
        static GUIWindowRecord PressWindow()
        {
            focusedWindowID = -1;
            GUIWindowRecord chosen = null;
            foreach (GUIWindowRecord record in SortedWindows())
            {
                guiMatrix = record.matrix;
                if (record.rect.Contains(Event.active.mousePosition))
                {
                    chosen = record;
                    focusedWindowID = record.windowID;
                    record.depth = -1;
                    break;
                }
            }
            if (chosen != null || s_WindowOrderDirty)
            {
                int depth = 0;
                foreach (GUIWindowRecord record in SortedWindows())
                    record.depth = depth++;
                s_WindowOrderDirty = false;
            }
            return chosen;
        }

        static GUIWindowRecord FocusedWindow()
        {
            return WindowRegistry.current.windows[focusedWindowID] as GUIWindowRecord;
        }

        internal static void EndWindows(IDList idList)
        {
            LayoutAndDrawWindows(idList);
        }

        // After the scripts' GUI: on layout the declared windows are kept and run, the others
        // dropped; on repaint the windows are drawn back to front.
        internal static void LayoutAndDrawWindows(IDList idList)
        {
            GUIAutoLayoutCache layoutState = GUIAutoLayoutUtility.current;
            GUIAutoLayoutGroup savedGroup = layoutState.group, savedAreas = layoutState.areas;
            Stack savedOpenGroups = layoutState.openGroups;
            ResetPassState();
            Event e = Event.active;
            EventType type = e.type;
            if (type == EventType.Layout)
            {
                Hashtable kept = new Hashtable();
                IDList saved = GUIUtility.currentIDList;
                foreach (GUIWindowRecord record in WindowRegistry.current.windows.Values)
                {
                    if (!record.used)
                        continue;
                    GUIAutoLayoutOption[] options = null;
                    if (record.forceSize)
                        options = new GUIAutoLayoutOption[] { GUIAutoLayout.ForcedWidth(record.rect.width),
                                                              GUIAutoLayout.ForcedHeight(record.rect.height) };
                    GUIAutoLayoutUtility.BeginWindowPass(record.windowID, record.style, options);
                    record.RestoreWindowGUIState();
                    GUIUtility.SetCurrentIDList(idList, record.windowID, true, true);
                    record.RunWindowFunction();
                    GUIAutoLayoutUtility.LayoutCurrent();
                    kept[record.windowID] = record;
                }
                GUIUtility.SetCurrentIDList(saved, 0, false, true);
                WindowRegistry.current.windows = kept;
            }
            else if (type == EventType.Repaint)
            {
                ArrayList list = SortedWindows();
                list.Reverse();
                IDList saved = GUIUtility.currentIDList;
                foreach (GUIWindowRecord record in list)
                {
                    record.RestoreWindowGUIState();
                    bool inside = record.rect.Contains(e.mousePosition);
                    if (!ReferenceEquals(record.style, GUIStyle.blank))
                        record.style.Draw(record.rect, record.title, inside, false, focusedWindowID == record.windowID, false);
                    if (inside)
                        GUIUtility.mouseUsed = true;
                    GUIUtility.SetCurrentIDList(idList, record.windowID, true, false);
                    record.RunWindowFunction();
                }
                GUIUtility.SetCurrentIDList(saved, 0, false, false);
            }
            layoutState.Restore(savedGroup, savedOpenGroups, savedAreas);
        }
    }
}
