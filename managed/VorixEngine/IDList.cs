// The control-ID list of one script's GUI passes. The engine creates one per script behaviour
// and keeps it; its first field holds the address of the behaviour's native GUI state, whose
// (hint, ID) entries make the same controls in the same order get the same IDs every event.
using System;
using System.Collections;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [StructLayout(LayoutKind.Sequential)]
    internal sealed class IDList
    {
        internal IntPtr m_Ptr;
        // The IDs handed out in this event to controls that take keyboard focus, in order.
        internal ArrayList focusableIDs = new ArrayList();

        // Shared by every script: per-control state objects, named controls and the name the
        // next allocated ID takes.
        internal static Hashtable controlStates = new Hashtable();
        internal static Hashtable namedControls = new Hashtable();
        internal static string pendingControlName;

        internal IDList(IntPtr record)
        {
            m_Ptr = record;
        }

        internal int NextControlID(int hint, FocusKind focus, Rect position)
        {
            Event current = Event.active;
            if (current != null && current.type == EventType.Used)
                return -1;
            int id = CalculateNextFromHintList(m_Ptr, hint);
            if (pendingControlName != null)
            {
                namedControls[pendingControlName] = new NamedControlFocus(GUI.CurrentWindowID(), id, GUIUtility.scriptInstanceID);
                pendingControlName = null;
            }
            if (current != null && current.type != EventType.Layout && current.rawType == EventType.KeyDown &&
                GUI.inputEnabled && TakesKeyboardFocus(focus))
            {
                focusableIDs.Add(id);
                GUIUtility.NoteFocusableForTabSearch(id);
            }
            if (position != GUIUtility.NoPosition)
            {
                if (id == GUIUtility.focusedControl)
                    GUIUtility.focusedScrollView = GUI.TopScrollAreaState();
                GUIUtility.focusRects[id] = position;
            }
            return id;
        }

        internal void SkipToControlID(int controlID)
        {
            Internal_SkipToControlID(m_Ptr, controlID);
        }

        internal void BeginPass(bool clearFocusable)
        {
            if (focusableIDs == null)
            {
                Debug.LogError("The GUI ID list has lost its list of focusable controls.");
                focusableIDs = new ArrayList();
            }
            ResetIdx(m_Ptr);
            if (clearFocusable)
                focusableIDs.Clear();
        }

        static bool TakesKeyboardFocus(FocusKind focus)
        {
            return focus != FocusKind.Passive && focus != FocusKind.Native;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int CalculateNextFromHintList(IntPtr list, int hint);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SkipToControlID(IntPtr list, int controlID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void ResetIdx(IntPtr list);
    }
}
