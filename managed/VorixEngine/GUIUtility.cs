// The opening and closing of a script's GUI pass, which the engine calls by name around every
// OnGUI, and the controls that own the pointer and the keyboard.
using System;

namespace VorixEngine
{
    public class GUIUtility
    {
        // The control that owns the current pointer interaction; 0 for none.
        internal static int activeControl;
        // The control with keyboard focus; 0 for none.
        internal static int focusedControl;

        // The event becomes the current event for the script's OnGUI.
        internal static void BeginGUI(Event evt, int skinMode, int instanceID, bool useLayout, IDList idList)
        {
            Event.active = evt;
        }

        internal static void EndGUI(bool doLayout, bool doWindows, IDList idList)
        {
            Event.active = null;
        }

        // True only for the GUI's own early exit of a pass; every other exception is the
        // caller's to report.
        internal static bool EndGUIFromException(Exception exception)
        {
            return false;
        }
    }
}
