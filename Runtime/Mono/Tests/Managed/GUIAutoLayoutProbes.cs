// Scripts that draw with automatic layout for the layout tests: each runs one scenario and
// notes the rectangles the layout handed out in the repaint (or the input event), in order.
using System;
using VorixEngine;

namespace VorixTests
{
    public class GUIAutoLayoutProbe : MonoBehaviour
    {
        public string scenario = "column";
        public int variant;
        public Rect windowRect = new Rect(10, 20, 30, 30);
        GUIStyle m_Button;
        GUIStyle m_Fixed;
        GUIStyle m_Wide;
        GUIStyle m_Box;
        GUIStyle m_Frame;
        // One skin for the process, with the scroll view's bars of known sizes.
        static GUISkin s_Skin;
        GUIStyle m_Wrapping;
        static readonly GUIContentRecord s_Empty = new GUIContentRecord();

        public void Setup(string name, int number)
        {
            scenario = name;
            variant = number;
        }

        public void SetFont(Font font)
        {
            MakeStyles();
            m_Wrapping = new GUIStyle();
            m_Wrapping.font = font;
            m_Wrapping.padding = new GUIEdgeOffsets(2, 3, 1, 4);
            m_Wrapping.wrapWords = true;
        }

        // A style that does not stretch, of that fixed size (0: measured) and margin.
        static GUIStyle FixedStyle(float width, float height, GUIEdgeOffsets margin)
        {
            GUIStyle style = new GUIStyle();
            style.forcedWidth = width;
            style.forcedHeight = height;
            style.growsWidth = false;
            style.margin = margin;
            return style;
        }

        void MakeStyles()
        {
            if (m_Button != null)
                return;
            // Buttons are 50 x 20 with margins left 4, right 6, top 3, bottom 5.
            m_Button = FixedStyle(50, 20, new GUIEdgeOffsets(4, 6, 3, 5));
            m_Fixed = FixedStyle(0, 0, new GUIEdgeOffsets());
            m_Wide = FixedStyle(100, 20, new GUIEdgeOffsets());
            m_Box = FixedStyle(0, 0, new GUIEdgeOffsets());
            m_Box.padding = new GUIEdgeOffsets(10, 10, 8, 8);
            m_Frame = FixedStyle(0, 0, new GUIEdgeOffsets());
            m_Frame.padding = new GUIEdgeOffsets(5, 5, 15, 5);
            if (!ReferenceEquals(s_Skin, null))
                return;
            s_Skin = ScriptableObject.CreateInstance<GUISkin>();
            if (ReferenceEquals(s_Skin, null))
                s_Skin = new GUISkin();
            s_Skin.scrollView = new GUIStyle();
            s_Skin.horizontalScrollbar = FixedStyle(0, 10, new GUIEdgeOffsets(0, 0, 2, 0));
            s_Skin.verticalScrollbar = FixedStyle(10, 0, new GUIEdgeOffsets(2, 0, 0, 0));
        }

        static string Text(Rect r)
        {
            return r.x + "," + r.y + "," + r.width + "," + r.height;
        }

        // The rectangle of the control drawn last, noted in the repaint.
        static void Note()
        {
            if (Event.active.type == EventType.Repaint)
                Journal.Add(Text(GUIAutoLayoutUtility.LastRect()));
        }

        void OnGUI()
        {
            MakeStyles();
            GUI.currentSkin = s_Skin;
            switch (scenario)
            {
            case "column": Column(); break;
            case "padded": Padded(); break;
            case "gap": Gap(); break;
            case "row": Row(); break;
            case "flexible": Flexible(); break;
            case "options": Options(); break;
            case "nested": Nested(); break;
            case "area": Area(); break;
            case "scroll": Scroll(); break;
            case "window": Window(); break;
            case "click": Click(); break;
            case "extra": Extra(); break;
            case "aspect": Aspect(); break;
            case "grid": Grid(); break;
            case "wrap": Wrap(); break;
            }
        }

        void Button()
        {
            GUIAutoLayout.LayoutPushButton(s_Empty, m_Button);
            Note();
        }

        void Column()
        {
            Button();
            Button();
            Button();
        }

        // A column with a padded style and a spacing of 4, and its own rectangle after it.
        void Padded()
        {
            GUIAutoLayout.BeginColumn(m_Box, new GUIAutoLayoutOption(GUIAutoLayoutOptionKind.Spacing, 4));
            Column();
            GUIAutoLayout.EndColumn();
            Note();
        }

        void Gap()
        {
            Button();
            GUIAutoLayout.LayoutGap(10);
            Note();
            Button();
        }

        // Entries (10..30) and (20..20) in a row of the variant's width; variant 5 rounds halves.
        void Row()
        {
            GUIAutoLayout.BeginRow(GUIAutoLayout.ForcedWidth(variant));
            if (variant == 5)
            {
                GUIAutoLayoutUtility.RequestSizedRect(2, 3, 20, 20);
                Note();
                GUIAutoLayoutUtility.RequestSizedRect(2, 3, 20, 20);
                Note();
            }
            else
            {
                GUIAutoLayoutUtility.RequestSizedRect(10, 30, 20, 20);
                Note();
                GUIAutoLayoutUtility.RequestSizedRect(20, 20, 20, 20);
                Note();
            }
            GUIAutoLayout.EndRow();
        }

        void Flexible()
        {
            GUIAutoLayout.BeginRow(GUIAutoLayout.ForcedWidth(100));
            GUIAutoLayout.LayoutFlexibleGap();
            Note();
            GUIAutoLayoutUtility.RequestSizedRect(20, 20, m_Fixed);
            Note();
            GUIAutoLayout.LayoutFlexibleGap();
            Note();
            GUIAutoLayout.EndRow();
        }

        static readonly GUIAutoLayoutOption[][] s_Options = {
            new GUIAutoLayoutOption[] { GUIAutoLayout.WidthAtLeast(50), GUIAutoLayout.WidthAtMost(30) },
            new GUIAutoLayoutOption[] { GUIAutoLayout.WidthAtMost(30), GUIAutoLayout.WidthAtLeast(50) },
            new GUIAutoLayoutOption[] { GUIAutoLayout.ForcedWidth(40) },
            new GUIAutoLayoutOption[] { GUIAutoLayout.GrowsWidth(true) },
            new GUIAutoLayoutOption[] { GUIAutoLayout.WidthAtMost(0) },
            new GUIAutoLayoutOption[] { GUIAutoLayout.WidthAtLeast(150) },
        };

        // A fixed 20-pixel entry with the variant's options under a 100-pixel one: the width it
        // gets in the column.
        void Options()
        {
            GUIAutoLayoutUtility.RequestSizedRect(100, 10, m_Wide);
            GUIAutoLayoutUtility.RequestSizedRect(20, 20, 10, 10, m_Fixed, s_Options[variant]);
            if (Event.active.type == EventType.Repaint)
                Journal.Add(GUIAutoLayoutUtility.LastRect().width.ToString());
        }

        void Nested()
        {
            Button();
            GUIAutoLayout.BeginRow();
            Button();
            Button();
            GUIAutoLayout.EndRow();
            Note();
        }

        // A stretching entry in an area, and where the area's corner is on the screen.
        void Area()
        {
            GUIAutoLayout.BeginLayoutArea(new Rect(10, 20, 100, 50));
            GUIAutoLayoutUtility.RequestSizedRect(10, 10, 5, 5, GUIStyle.blank, GUIAutoLayout.GrowsHeight(true));
            Note();
            if (Event.active.type == EventType.Repaint)
                Journal.Add("corner " + GUIUtility.GUIPointToScreen(Vector2.zero).x + "," +
                            GUIUtility.GUIPointToScreen(Vector2.zero).y);
            GUIAutoLayout.EndLayoutArea();
        }

        // In a 150-pixel column: variant 0 content of fixed width 200; 1 stretching content;
        // 2 stretching content with the vertical bar always shown. Then the view's rectangle.
        void Scroll()
        {
            GUIAutoLayout.BeginColumn(GUIAutoLayout.ForcedWidth(150));
            GUIAutoLayout.BeginLayoutScrollArea(Vector2.zero, false, variant == 2);
            if (variant == 0)
                GUIAutoLayoutUtility.RequestSizedRect(200, 20, FixedStyle(200, 20, new GUIEdgeOffsets()));
            else
                GUIAutoLayoutUtility.RequestSizedRect(100, 20);
            Note();
            GUIAutoLayout.EndLayoutScrollArea();
            Note();
            GUIAutoLayout.EndColumn();
        }

        void Window()
        {
            windowRect = GUIAutoLayout.LayoutWindowFrame(7, windowRect, DrawWindow, s_Empty, m_Frame);
            if (Event.active.type == EventType.Repaint)
                Journal.Add("window " + Text(windowRect));
        }

        void DrawWindow(int id)
        {
            GUIAutoLayoutUtility.RequestSizedRect(100, 20, m_Fixed);
            Note();
        }

        // Two buttons; in input events their results and the rectangles handed out.
        void Click()
        {
            Event e = Event.active;
            string type = e.type.ToString();
            string text = type;
            for (int i = 0; i < 2; ++i)
            {
                bool clicked = GUIAutoLayout.LayoutPushButton(s_Empty, m_Button);
                text += " " + clicked + " " + Text(GUIAutoLayoutUtility.LastRect());
            }
            if (type == "MouseDown" || type == "MouseUp")
                Journal.Add(text);
        }

        // Twice as wide as high, in a 100-pixel column.
        void Aspect()
        {
            GUIAutoLayout.BeginColumn(GUIAutoLayout.ForcedWidth(100));
            GUIAutoLayoutUtility.RequestAspectRect(2);
            Note();
            GUIAutoLayout.EndColumn();
        }

        // Five buttons in two columns, three rows.
        void Grid()
        {
            GUIAutoLayout.LayoutButtonGrid(-1, new string[] { "a", "b", "c", "d", "e" }, 2, m_Button);
            Note();
        }

        // Word-wrapped text in a column of the variant's width; a negative width also fixes the
        // height at 40.
        void Wrap()
        {
            GUIAutoLayout.BeginColumn(GUIAutoLayout.ForcedWidth(Math.Abs(variant)));
            // Only measured: this scene has no device to draw text with.
            GUIContentRecord text = new GUIContentRecord("AB CD EFG");
            if (variant < 0)
                GUIAutoLayoutUtility.RequestRect(text, m_Wrapping, GUIAutoLayout.ForcedHeight(40));
            else
                GUIAutoLayoutUtility.RequestRect(text, m_Wrapping);
            Note();
            GUIAutoLayout.EndColumn();
        }

        // A third control drawn only in the repaint finds no entry.
        void Extra()
        {
            GUIAutoLayoutUtility.RequestSizedRect(10, 10);
            GUIAutoLayoutUtility.RequestSizedRect(10, 10);
            if (Event.active.type != EventType.Repaint)
                return;
            try
            {
                GUIAutoLayoutUtility.RequestSizedRect(10, 10);
            }
            catch (ArgumentException e)
            {
                Journal.Add(e.Message);
            }
        }
    }

    // An image drawn in each scale mode: cropped into a tall rectangle, fitted into a wide one
    // and stretched over a wide strip.
    public class GUIImageDrawProbe : MonoBehaviour
    {
        public Texture image;

        public void Setup(Texture texture)
        {
            image = texture;
        }

        void OnGUI()
        {
            GUI.DrawImage(new Rect(0, 0, 16, 32), image, ImageScaleMode.ScaleAndCrop);
            GUI.DrawImage(new Rect(32, 0, 32, 16), image, ImageScaleMode.ScaleToFit);
            GUI.DrawImage(new Rect(0, 40, 64, 16), image, ImageScaleMode.StretchToFill, false);
        }
    }
}
