// Scripts that draw immediate-mode controls from OnGUI for the managed GUI tests: control IDs,
// buttons, toggles, sliders, windows and tab focus, each noting what it saw in the journal; and
// skins and styles checked outside a GUI pass.
using System;
using VorixEngine;

namespace VorixTests
{
    // Allocates a fixed pattern of IDs and notes them relative to the first.
    public class GUIControlIDProbe : MonoBehaviour
    {
        int m_FirstSeen;

        void OnGUI()
        {
            Event e = Event.active;
            string type = e.type.ToString();
            if (e.type == EventType.MouseDown)
                e.MarkUsed();
            int a = GUIUtility.AllocateControlID(7, FocusKind.Passive);
            int b = GUIUtility.AllocateControlID(7, FocusKind.Passive);
            int c = e.type == EventType.Repaint ? GUIUtility.AllocateControlID(9, FocusKind.Passive) : 0;
            int d = GUIUtility.AllocateControlID(11, FocusKind.Passive);
            if (a == -1)
            {
                Journal.Add(type + " " + a + " " + b + " " + d);
                return;
            }
            if (m_FirstSeen == 0)
                m_FirstSeen = a;
            Journal.Add(type + " " + (a == m_FirstSeen) + " " + (b - a) + " " + (d - a) + " " + (c == 0 ? "-" : (c - a).ToString()));
        }
    }

    // One push button, toggle or grid; the result, the use of the event and the active control.
    public class GUIButtonProbe : MonoBehaviour
    {
        public string control = "button";
        public bool value;
        public int selected = -1;

        public void Setup(string kind)
        {
            control = kind;
        }

        void OnGUI()
        {
            Event e = Event.active;
            if (e.type == EventType.Repaint)
                return;
            string type = e.type.ToString();
            GUI.valueChanged = false;
            string result;
            Rect rect = new Rect(10, 10, 100, 30);
            if (control == "button")
            {
                result = GUI.PushButton(rect, "Go").ToString();
            }
            else if (control == "toggle")
            {
                value = GUI.ToggleButton(rect, value, "On");
                result = value + " " + GUI.valueChanged;
            }
            else
            {
                // Five cells in two columns: 50 x 10 each, three rows.
                selected = GUI.ButtonGrid(new Rect(0, 0, 100, 30), selected, new string[] { "a", "b", "c", "d", "e" }, 2);
                result = selected + " " + GUI.valueChanged;
            }
            if (type == "Layout")
                return;
            Journal.Add(type + " " + result + " " + (e.type == EventType.Used) + " " + (GUIUtility.activeControl != 0));
        }
    }

    // A horizontal slider in (0, 0, 110, 20) whose thumb is 10 wide, so one unit is 10 pixels.
    public class GUISliderProbe : MonoBehaviour
    {
        public float value = 5;
        public float start;
        public float end = 10;
        GUIStyle m_Slider;
        GUIStyle m_Thumb;

        public void Setup(float initial, float from, float to)
        {
            value = initial;
            start = from;
            end = to;
        }

        void OnGUI()
        {
            Event e = Event.active;
            if (e.type == EventType.Repaint)
                return;
            if (m_Slider == null)
            {
                m_Slider = new GUIStyle();
                m_Thumb = new GUIStyle();
                m_Thumb.forcedWidth = 10;
            }
            string type = e.type.ToString();
            value = GUI.HorizontalValueSlider(new Rect(0, 0, 110, 20), value, start, end, m_Slider, m_Thumb);
            if (type != "Layout")
                Journal.Add(type + " " + value + " " + (GUIUtility.activeControl != 0));
        }
    }

    // A 100 x 100 scroll area over a 300 x 300 view with a button at (0, 150) of the view.
    public class GUIScrollAreaProbe : MonoBehaviour
    {
        public Vector2 scroll;

        public void Setup(float y)
        {
            scroll = new Vector2(0, y);
        }

        void OnGUI()
        {
            Event e = Event.active;
            if (e.type == EventType.Repaint)
                return;
            string type = e.type.ToString();
            scroll = GUI.BeginScrollArea(new Rect(0, 0, 100, 100), scroll, new Rect(0, 0, 300, 300));
            bool hit = GUI.PushButton(new Rect(0, 150, 50, 20), "x");
            GUI.EndScrollArea();
            if (type != "Layout")
                Journal.Add(type + " " + scroll.y + " " + hit + " " + (GUIUtility.activeControl != 0) + " " +
                            (e.type == EventType.Used));
        }
    }

    // A box whose style shows the image given, at (16, 16) and 16 pixels square.
    public class GUIBoxDrawProbe : MonoBehaviour
    {
        GUIStyle m_Style;

        public void Setup(Texture2D image)
        {
            m_Style = new GUIStyle();
            m_Style.normal.background = image;
        }

        void OnGUI()
        {
            GUI.DrawBox(new Rect(16, 16, 16, 16), "", m_Style);
        }
    }

    // Two windows, the second overlapping the first; each window is a drag handle.
    // The window IDs are new for every probe, so windows left by an earlier probe are dropped.
    public class GUIWindowProbe : MonoBehaviour
    {
        static int s_NextBase;
        int m_Base = (s_NextBase += 10);
        Rect m_First = new Rect(0, 0, 100, 100);
        Rect m_Second = new Rect(50, 50, 100, 100);

        void OnGUI()
        {
            m_First = GUI.WindowFrame(m_Base + 1, m_First, DrawWindow, "first");
            m_Second = GUI.WindowFrame(m_Base + 2, m_Second, DrawWindow, "second");
            if (Event.active.type == EventType.Layout)
                Journal.Add("rects " + m_First.x + "," + m_First.y + " " + m_Second.x + "," + m_Second.y);
        }

        void DrawWindow(int id)
        {
            Event e = Event.active;
            if (e.type != EventType.Layout)
                Journal.Add("window " + (id - m_Base) + " " + e.type + " " + e.mousePosition.x + "," + e.mousePosition.y);
            GUI.WindowDragArea();
        }
    }

    // Three controls that take keyboard focus; notes the keyboard control relative to the first.
    public class GUITabFocusProbe : MonoBehaviour
    {
        int m_First;

        void OnGUI()
        {
            int first = GUIUtility.AllocateControlID(FocusKind.Keyboard);
            GUIUtility.AllocateControlID(FocusKind.Keyboard);
            GUIUtility.AllocateControlID(FocusKind.Keyboard);
            m_First = first;
        }

        public string Focus()
        {
            int focused = GUIUtility.focusedControl;
            return focused == 0 ? "none" : (focused - m_First).ToString();
        }

        public void FocusSecond()
        {
            GUIUtility.focusedControl = m_First + 1;
        }
    }

    public static class ImmediateGUIProbes
    {
        public static string ResetState()
        {
            GUIUtility.activeControl = 0;
            GUIUtility.focusedControl = 0;
            return "";
        }

        // A new skin's names and custom styles found by name.
        public static string SkinLookUp()
        {
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>() ?? new GUISkin();
            int names = 0;
            foreach (GUIStyle style in skin)
                names += skin.LookUpStyle(style.name) == style ? 1 : 0;
            string built = skin.box.name + " " + skin.verticalScrollbarDownButton.name + " " +
                           (skin.LookUpStyle("Button") == skin.button);
            GUIStyle shout = new GUIStyle();
            shout.name = "SHOUT";
            GUIStyle hider = new GUIStyle();
            hider.name = "Box";
            skin.extraStyles = new GUIStyle[] { shout, null, hider };
            string custom = (skin.LookUpStyle("shout") == shout) + " " + (skin.LookUpStyle("ShOuT") == shout) + " " +
                            (skin.LookUpStyle("box") == hider) + " " + (skin.box != hider) + " " +
                            (skin.LookUpStyle("missing") == null);
            string settings = skin.settings.cursorFlashSpeed + " " + skin.settings.doubleClickSelectsWord;
            string errorStyle = GUISkin.errorStyle == skin.StyleOrError("missing") ? "error" : "other";
            if (skin.GetInstanceID() != 0)
                DestroyNow(skin);
            return names + " " + built + "|" + custom + "|" + settings + "|" + errorStyle;
        }

        static void DestroyNow(VorixEngine.Object o)
        {
            VorixEngine.Object.DestroyImmediate(o);
        }

        // Defaults, the size of padded content, and copies that do not share their parts.
        public static string StyleBasics()
        {
            GUIStyle style = new GUIStyle();
            string defaults = style.clipping + " " + style.growsWidth + " " + style.growsHeight + " '" + style.name + "' " +
                              (style.font == null) + " " + style.imagePlacement + " " + style.padding.horizontal + " " +
                              style.normal.textTint.r + " " + style.normal.textTint.a;
            style.padding = new GUIEdgeOffsets(2, 2, 1, 1);
            Vector2 padded = style.SizeOnScreen(new Vector2(10.2f, 3));
            style.forcedWidth = 40;
            Vector2 fixedWidth = style.SizeOnScreen(new Vector2(10.2f, 3));
            GUIStyle copy = new GUIStyle(style);
            copy.padding.left = 9;
            copy.normal.textTint = Color.red;
            string copied = copy.forcedWidth + " " + style.padding.left + " " + style.normal.textTint.r + " " +
                            (copy.padding != style.padding);
            return defaults + "|" + padded.x + "," + padded.y + " " + fixedWidth.x + "," + fixedWidth.y + "|" + copied;
        }

        // Text measured through the native style with the font given.
        public static string Measure(Font font)
        {
            GUIStyle style = new GUIStyle();
            style.font = font;
            style.padding = new GUIEdgeOffsets(2, 3, 1, 4);
            Vector2 size = style.CalcSize(new GUIContentRecord("AB"));
            float line = style.lineHeight;
            style.wrapWords = true;
            float wrapped = style.CalcHeight(new GUIContentRecord("AB CD EFG"), 40);
            float minWidth, maxWidth;
            style.CalcMinMaxWidth(new GUIContentRecord("AB CD EFG"), out minWidth, out maxWidth);
            // A change through a part reaches the native record: the padding grows the size.
            style.padding.left = 12;
            Vector2 grown = style.CalcSize(new GUIContentRecord("AB"));
            return size.x + "," + size.y + " " + line + " " + wrapped + " " + minWidth + "," + maxWidth + " " + grown.x;
        }

        public static string OutsideAPass()
        {
            try
            {
                GUI.DrawLabel(new Rect(0, 0, 10, 10), "x", GUIStyle.blank);
                return "drawn";
            }
            catch (ArgumentException)
            {
                return "refused";
            }
        }
    }
}
