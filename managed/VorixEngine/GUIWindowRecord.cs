// One in-game window of a registry: what its last declaration said (frame style, title,
// window function, the GUI state of the declaring pass), its rectangle and its depth.
using System;

namespace VorixEngine
{
    internal sealed class GUIWindowRecord : IComparable
    {
        const string kHintPrefix = "GUIWindow";

        internal GUIStyle style;
        internal GUIContentRecord title = new GUIContentRecord();
        internal WindowCallback windowFunction;
        internal GUISkin skin;
        internal Rect rect;
        internal int depth;
        internal int windowID;
        internal bool used;
        internal bool rectChanged;
        internal bool forceSize;
        internal Color tint;
        internal Color backgroundTint;
        internal Color contentTint;
        internal Matrix4x4 matrix;
        internal int controlHint;
        internal bool inputEnabled;

        // The record whose window function runs now; null outside window functions.
        internal static GUIWindowRecord currentWindow;

        // A new window goes behind the windows already in the current registry.
        internal GUIWindowRecord(int windowID)
        {
            this.windowID = windowID;
            controlHint = (kHintPrefix + windowID).GetHashCode();
            depth = WindowRegistry.current.windows.Count;
        }

        public int CompareTo(object other)
        {
            return depth - ((GUIWindowRecord)other).depth;
        }

        // The window takes one control ID before its controls, and its function draws inside the
        // window's clip with (0, 0) at its top-left corner.
        internal void RunWindowFunction()
        {
            GUIUtility.AllocateControlID(controlHint, FocusKind.Native);
            currentWindow = this;
            GUIClip.Push(rect);
            try
            {
                GUIStyle.drawFocusLook = GUI.focusedWindowID == windowID;
                windowFunction(windowID);
            }
            finally
            {
                GUIStyle.drawFocusLook = true;
                GUIClip.Pop();
                currentWindow = null;
            }
        }

        internal void RestoreWindowGUIState()
        {
            GUI.tintColor = tint;
            GUI.backgroundTint = backgroundTint;
            GUI.contentTint = contentTint;
            GUI.guiMatrix = matrix;
            GUI.currentSkin = skin;
            GUI.inputEnabled = inputEnabled;
        }
    }
}
