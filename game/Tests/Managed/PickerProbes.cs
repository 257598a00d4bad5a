// A placed tank item that the finger slides sideways while the menu's arrange mode is on.
using VorixEngine;

namespace GameTests
{
    public static class PickerProbes
    {
        const int kItemId = 7;

        static TouchPicker s_Picker;
        static MainMenu s_Menu;

        static TouchPicker NewPicker(string name)
        {
            GameObject item = new GameObject(name);
            TouchPicker picker = (TouchPicker)item.AddComponent(typeof(TouchPicker));
            picker.dragTarget = item;
            return picker;
        }

        // The camera 130 in front of the item at (0, 20, 30); the finger at the screen's centre
        // is on the item.
        public static string Scene(int arrange)
        {
            TankScene.MainCamera(new Vector3(0.0f, 20.0f, -100.0f));
            s_Menu = TankScene.IdleMenu();
            s_Menu.arrangeMode = arrange != 0;
            s_Picker = NewPicker("plant");
            s_Picker.transform.position = new Vector3(0.0f, 20.0f, 30.0f);
            s_Picker.SendMessage("SetItemId", kItemId);
            return "";
        }

        public static string BeginDrag()
        {
            s_Picker.SendMessage("BeginDrag");
            return "";
        }

        // "dragging position storedX" (storedX -1 when nothing is stored).
        public static string Item()
        {
            return ProbeText.Of(s_Picker.dragging) + " " + ProbeText.Of(s_Picker.transform.position) + " " +
                   ProbeText.Of(PlayerPrefs.GetFloat(TankContents.PositionKey(kItemId), -1.0f));
        }

        // Enables "count" new pickable items, disables the first of them; the change of the count.
        public static string EnableAndDisable(int count)
        {
            int before = ProgressStore.ActivePickables;
            TouchPicker first = null;
            for (int i = 0; i < count; ++i)
            {
                TouchPicker picker = NewPicker("pickable " + i);
                if (first == null)
                    first = picker;
            }
            first.enabled = false;
            return (ProgressStore.ActivePickables - before).ToString();
        }
    }
}
