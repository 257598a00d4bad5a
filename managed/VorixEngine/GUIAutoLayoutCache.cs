// The automatic-layout state of one script or one window: its root group, the groups open
// while it draws, and the free areas at fixed rectangles.
using System.Collections;

namespace VorixEngine
{
    internal sealed class GUIAutoLayoutCache
    {
        internal GUIAutoLayoutGroup group = new GUIAutoLayoutGroup();
        internal Stack openGroups = new Stack();
        internal GUIAutoLayoutGroup areas = new GUIAutoLayoutGroup();

        internal GUIAutoLayoutCache()
        {
            openGroups.Push(group);
        }

        internal void CopyFrom(GUIAutoLayoutCache other)
        {
            Restore(other.group, other.openGroups, other.areas);
        }

        // Puts back references saved while window functions ran with their own layout state.
        internal void Restore(GUIAutoLayoutGroup group, Stack openGroups, GUIAutoLayoutGroup areas)
        {
            this.group = group;
            this.openGroups = openGroups;
            this.areas = areas;
        }
    }
}
