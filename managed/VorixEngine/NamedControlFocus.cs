// Where a named control was drawn: its window, its control ID and its script, so focusing it
// by name reaches all three.
namespace VorixEngine
{
    internal sealed class NamedControlFocus
    {
        internal int windowID;
        internal int controlID;
        internal int scriptInstanceID;

        internal NamedControlFocus(int windowID, int controlID, int scriptInstanceID)
        {
            this.windowID = windowID;
            this.controlID = controlID;
            this.scriptInstanceID = scriptInstanceID;
        }

        internal void Restore()
        {
            GUIUtility.focusedControl = controlID;
            GUI.FocusWindowByID(windowID);
            GUIUtility.SetKeyboardScriptInstanceID(scriptInstanceID);
        }
    }
}
