// The bookkeeping under every immediate-mode control: stable control IDs, the controls that
// own the pointer and the keyboard, per-control state objects, tab and named focus, and the
// opening and closing of a script's GUI pass, which the engine calls by name around OnGUI.
using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public class GUIUtility
    {
        // The position argument that means no position was given.
        internal static readonly Rect NoPosition = new Rect(0, 0, 1, 1);

        // The scroll area that held the keyboard control when it last took its ID; null for none.
        internal static ScrollAreaState focusedScrollView;
        // The last position each control gave with its ID.
        internal static Hashtable focusRects = new Hashtable();

        // Tab search: 0 idle, 1 before the keyboard control, 2 it was just seen, 3 past it.
        internal static int tabSearchState;
        internal static int tabFirst;
        internal static int tabPrevious;
        internal static int tabNext;
        internal static int tabLast;

        internal static IDList currentIDList;
        static int s_ActiveControl;
        static int s_FocusedControl;
        internal static int skinMode;
        static int s_ScriptInstanceID;
        internal static bool inGUIPass;
        static GUISkin s_PlainSkin;

        // The control that owns the current pointer interaction; 0 for none.
        public static int activeControl
        {
            get { return s_ActiveControl; }
            set { s_ActiveControl = value; }
        }

        // The control with keyboard focus; 0 for none. Control states that want to know are told
        // when their control loses or gains it, also when the value does not change.
        public static int focusedControl
        {
            get { return s_FocusedControl; }
            set
            {
                IKeyboardFocusState lost = FindControlState(typeof(IKeyboardFocusState), s_FocusedControl) as IKeyboardFocusState;
                if (lost != null)
                    lost.KeyboardFocusLost();
                s_FocusedControl = value;
                SetKeyboardScriptInstanceID(s_ScriptInstanceID);
                IKeyboardFocusState gained = FindControlState(typeof(IKeyboardFocusState), value) as IKeyboardFocusState;
                if (gained != null)
                    gained.KeyboardFocusGained();
            }
        }

        public static int scriptInstanceID
        {
            get { return s_ScriptInstanceID; }
        }

        public static bool mouseUsed
        {
            get { return GetMouseUsed(); }
            set { SetMouseUsed(value); }
        }

        // Control IDs

        public static int AllocateControlID(FocusKind focus)
        {
            return AllocateControlID(0, focus, NoPosition);
        }

        public static int AllocateControlID(int hint, FocusKind focus)
        {
            return AllocateControlID(hint, focus, NoPosition);
        }

        public static int AllocateControlID(GUIContentRecord contents, FocusKind focus)
        {
            return AllocateControlID(contents.GetHashCode(), focus, NoPosition);
        }

        public static int AllocateControlID(FocusKind focus, Rect position)
        {
            return AllocateControlID(0, focus, position);
        }

        public static int AllocateControlID(GUIContentRecord contents, FocusKind focus, Rect position)
        {
            return AllocateControlID(contents.GetHashCode(), focus, position);
        }

        public static int AllocateControlID(int hint, FocusKind focus, Rect position)
        {
            IDList list = currentIDList;
            if (list == null)
                throw new ArgumentException("Control IDs can only be allocated inside a GUI pass.");
            return list.NextControlID(hint, focus, position);
        }

        // The stored state object when it is exactly of that type; otherwise a new one replaces it.
        public static object GetControlState(Type type, int controlID)
        {
            object state = IDList.controlStates[controlID];
            if (state != null && state.GetType() == type)
                return state;
            state = Activator.CreateInstance(type);
            IDList.controlStates[controlID] = state;
            return state;
        }

        public static object FindControlState(Type type, int controlID)
        {
            object state = IDList.controlStates[controlID];
            return state != null && type.IsInstanceOfType(state) ? state : null;
        }

        public static void NameNextControl(string name)
        {
            IDList.pendingControlName = name;
        }

        public static void FocusNamedControl(string name)
        {
            NamedControlFocus named = IDList.namedControls[name] as NamedControlFocus;
            if (named != null && named.controlID != focusedControl)
                named.Restore();
        }

        public static string FocusedControlName()
        {
            int focused = focusedControl;
            if (focused < 0)
                return "";
            foreach (DictionaryEntry entry in IDList.namedControls)
            {
                if (((NamedControlFocus)entry.Value).controlID == focused)
                    return (string)entry.Key;
            }
            return "";
        }

        // The engine saves and restores the keyboard control around its own work with these:
        // nobody is told.
        internal static int Internal_GetKeyboardControl()
        {
            return s_FocusedControl;
        }

        internal static void Internal_SetKeyboardControl(int value)
        {
            s_FocusedControl = value;
        }

        // Tab search, driven by the engine around a Tab key event that no script used.

        internal static void BeginTabControlSearch()
        {
            tabFirst = tabPrevious = tabNext = tabLast = 0;
            tabSearchState = 1;
        }

        internal static void EndTabControlSearch(int direction)
        {
            if (tabSearchState == 0)
            {
                Debug.LogError("Tab control search ended without being begun (direction " + direction + ")");
                return;
            }
            if (direction == 1)
            {
                if (tabSearchState == 1 || tabSearchState == 2)
                    s_FocusedControl = tabFirst;
                else if (tabSearchState == 3)
                    s_FocusedControl = tabNext;
                else
                    Debug.Log("Tab control search in an unknown state " + tabSearchState);
            }
            else if (direction == -1)
            {
                if (tabSearchState == 1)
                    s_FocusedControl = tabLast;
                else if (tabSearchState == 2 || tabSearchState == 3)
                    s_FocusedControl = tabPrevious != 0 ? tabPrevious : tabLast;
                else
                    Debug.Log("Tab control search in an unknown state " + tabSearchState);
            }
        }

        // Called by every control that takes keyboard focus while a key-down event passes.
        internal static void NoteFocusableForTabSearch(int id)
        {
            switch (tabSearchState)
            {
            case 1:
                if (tabFirst == 0)
                    tabFirst = id;
                if (id == s_FocusedControl)
                    tabSearchState = 2;
                else
                    tabPrevious = id;
                break;
            case 2:
                tabNext = id;
                tabSearchState = 3;
                break;
            case 3:
                tabLast = id;
                break;
            }
        }

        // Tab key over the focusable controls of the running script.

        public static void HandleTabKey()
        {
            Event e = Event.active;
            if (e == null || e.type != EventType.KeyDown || e.keyCode != KeyCode.Tab || currentIDList == null)
                return;
            int focused = focusedControl;
            if (currentIDList.focusableIDs.IndexOf(focused) >= 0)
                StepKeyboardFocus(focused, !e.shift, false);
        }

        // Tab within the focusable controls; a newly focused control inside a scroll area is
        // scrolled into view.
        public static void MoveKeyboardFocus(bool forward)
        {
            int old = focusedControl;
            StepKeyboardFocus(old, forward, true);
            int now = focusedControl;
            if (now != old && focusRects.ContainsKey(now) && focusedScrollView != null)
                focusedScrollView.ScrollToRect((Rect)focusRects[now]);
        }

        public static void StepKeyboardFocus(int from, bool forward, bool exitAtEnds)
        {
            if (currentIDList == null)
                return;
            ArrayList ids = currentIDList.focusableIDs;
            int count = ids.Count;
            int index = ids.IndexOf(from);
            if (index < 0)
                index = count;
            if (from == -1)
                index = forward ? -1 : count;
            int target = forward ? index + 1 : index - 1;
            if (target >= count)
            {
                if (exitAtEnds)
                    SetKeyboardDirection(1);
                else if (count > 0)
                    focusedControl = (int)ids[0];
            }
            else if (target < 0)
            {
                if (exitAtEnds)
                    SetKeyboardDirection(-1);
                else if (count > 0)
                    focusedControl = (int)ids[count - 1];
            }
            else
            {
                focusedControl = (int)ids[target];
            }
        }

        // The GUI pass

        internal static void BeginGUI(Event evt, int skinMode, int instanceID, bool useLayout, IDList idList)
        {
            inGUIPass = true;
            GUIUtility.skinMode = skinMode;
            s_ScriptInstanceID = instanceID;
            GUI.currentSkin = null;
            Event.active = evt;
            GUI.passTooltip = "";
            GUI.ResetPassState();
            // The raw type: filtering reads the clip state that Begin sets up.
            int type = evt != null ? (int)evt.rawType : (int)EventType.Ignore;
            GUIClip.Begin(evt, type);
            SetCurrentIDList(idList, instanceID, false, type == (int)EventType.Layout);
            if (useLayout)
                GUIAutoLayoutUtility.BeginPass(instanceID);
            GUI.valueChanged = false;
        }

        internal static void EndGUI(bool doLayout, bool doWindows, IDList idList)
        {
            try
            {
                currentIDList = idList;
                if (doLayout)
                    GUIAutoLayoutUtility.LayoutAfterPass();
                if (doWindows)
                    GUI.LayoutAndDrawWindows(GetInGameWindowsIDList());
                SetCurrentIDList(idList, s_ScriptInstanceID, false, false);
                Event current = Event.active;
                GUIClip.End(current != null ? (int)current.type : (int)EventType.Ignore);
            }
            finally
            {
                Event.active = null;
                Internal_ExitGUI();
                inGUIPass = false;
                currentIDList = null;
            }
        }

        // True only for the GUI's own early exit of a pass; every other exception is the
        // caller's to report and leaves the pass state as it is.
        internal static bool EndGUIFromException(Exception exception)
        {
            if (exception == null)
                return false;
            if (!(exception is GUIPassAbort) && !(exception.InnerException is GUIPassAbort))
                return false;
            GUIClip.EndThroughException();
            Internal_ExitGUI();
            inGUIPass = false;
            currentIDList = null;
            return true;
        }

        public static void AbortGUIPass()
        {
            throw new GUIPassAbort();
        }

        public static void RequireGUIPass()
        {
            if (!inGUIPass)
                throw new ArgumentException("You can only call GUI functions from inside OnGUI.");
        }

        internal static void SetCurrentIDList(IDList list, int instanceID, bool layoutFlag, bool layoutEvent)
        {
            currentIDList = list;
            GUIAutoLayoutUtility.SelectCache(instanceID, layoutFlag);
            if (list != null)
                list.BeginPass(layoutEvent);
        }

        // The built-in skin of the mode; a plain skin made once when the built-in data holds none,
        // so the controls always have their styles.
        internal static GUISkin DefaultSkinForMode()
        {
            GUISkin skin = LoadBuiltinSkin(skinMode);
            if (skin != null)
                return skin;
            if (ReferenceEquals(s_PlainSkin, null))
                s_PlainSkin = ScriptableObject.CreateInstance<GUISkin>();
            if (ReferenceEquals(s_PlainSkin, null))
                s_PlainSkin = new GUISkin();
            return s_PlainSkin;
        }

        internal static GUISkin LoadBuiltinSkin(int mode)
        {
            return Internal_LoadSkin(mode, typeof(GUISkin)) as GUISkin;
        }

        public static void ClearFocusRects()
        {
            focusRects.Clear();
            focusedScrollView = null;
        }

        // Points and the GUI matrix

        public static Vector2 GUIPointToScreen(Vector2 guiPoint)
        {
            return GUIClip.Unclip(guiPoint);
        }

        public static Vector2 ScreenPointToGUI(Vector2 screenPoint)
        {
            return GUIClip.Clip(screenPoint);
        }

        public static void RotateGUIAroundPivot(float angle, Vector2 pivotPoint)
        {
            Vector2 p = GUIClip.Unclip(pivotPoint);
            Matrix4x4 around = Matrix4x4.TRS(new Vector3(p.x, p.y, 0), Quaternion.Euler(0, 0, angle), Vector3.one);
            Matrix4x4 back = Matrix4x4.TRS(new Vector3(-p.x, -p.y, 0), Quaternion.identity, Vector3.one);
            GUI.guiMatrix = around * back * GUI.guiMatrix;
        }

        public static void ScaleGUIAroundPivot(Vector2 scale, Vector2 pivotPoint)
        {
            Vector2 p = GUIClip.Unclip(pivotPoint);
            Matrix4x4 around = Matrix4x4.TRS(new Vector3(p.x, p.y, 0), Quaternion.identity, new Vector3(scale.x, scale.y, 1));
            Matrix4x4 back = Matrix4x4.TRS(new Vector3(-p.x, -p.y, 0), Quaternion.identity, Vector3.one);
            GUI.guiMatrix = around * back * GUI.guiMatrix;
        }

        // Engine state

        public static extern string systemCopyBuffer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool textFieldInput
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern string compositionString
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static Vector2 textFieldCursorPos
        {
            get
            {
                Vector2 position;
                INTERNAL_get_textFieldCursorPos(out position);
                return position;
            }
            set { INTERNAL_set_textFieldCursorPos(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_textFieldCursorPos(out Vector2 position);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_textFieldCursorPos(ref Vector2 position);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetDidGUIWindowsEatLastEvent(bool eaten);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetHasKeyboardControl(bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetKeyboardDirection(int direction);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetKeyboardDirection();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool CurrentScriptHasKeyboardFocus();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetKeyboardScriptInstanceID(int instanceID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern IDList GetInGameWindowsIDList();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ExitGUI();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern object Internal_LoadSkin(int skinMode, Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetMouseUsed();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetMouseUsed(bool used);
    }
}
