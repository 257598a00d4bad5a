// The in-game windows of one set, by window ID: the engine's windows, or those under a key.
using System;
using System.Collections;

namespace VorixEngine
{
    internal sealed class WindowRegistry
    {
        internal Hashtable windows = new Hashtable();

        internal static WindowRegistry current = new WindowRegistry();
        static Hashtable s_Keyed;

        internal static WindowRegistry Keyed(int key)
        {
            if (s_Keyed == null)
                s_Keyed = new Hashtable();
            WindowRegistry registry = s_Keyed[key] as WindowRegistry;
            if (registry == null)
            {
                registry = new WindowRegistry();
                s_Keyed[key] = registry;
            }
            return registry;
        }

        internal GUIWindowRecord FindWindow(int windowID)
        {
            GUIWindowRecord record = windows[windowID] as GUIWindowRecord;
            if (record == null)
                Debug.LogError("There is no GUI window with ID " + windowID);
            return record;
        }
    }
}
