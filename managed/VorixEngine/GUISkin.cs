// A GUI skin: one font, the twenty built-in styles that the controls take by default, any
// number of custom styles found by name, and the text-editing settings.
using System;
using System.Collections;
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUISkin : ScriptableObject
    {
        [SerializeField]
        Font m_Font;
        [SerializeField]
        GUIStyle m_Box;
        [SerializeField]
        GUIStyle m_Button;
        [SerializeField]
        GUIStyle m_Toggle;
        [SerializeField]
        GUIStyle m_Label;
        [SerializeField]
        GUIStyle m_TextField;
        [SerializeField]
        GUIStyle m_TextArea;
        [SerializeField]
        GUIStyle m_Window;
        [SerializeField]
        GUIStyle m_HorizontalSlider;
        [SerializeField]
        GUIStyle m_HorizontalSliderThumb;
        [SerializeField]
        GUIStyle m_VerticalSlider;
        [SerializeField]
        GUIStyle m_VerticalSliderThumb;
        [SerializeField]
        GUIStyle m_HorizontalScrollbar;
        [SerializeField]
        GUIStyle m_HorizontalScrollbarThumb;
        [SerializeField]
        GUIStyle m_HorizontalScrollbarLeftButton;
        [SerializeField]
        GUIStyle m_HorizontalScrollbarRightButton;
        [SerializeField]
        GUIStyle m_VerticalScrollbar;
        [SerializeField]
        GUIStyle m_VerticalScrollbarThumb;
        [SerializeField]
        GUIStyle m_VerticalScrollbarUpButton;
        [SerializeField]
        GUIStyle m_VerticalScrollbarDownButton;
        [SerializeField]
        GUIStyle m_ScrollView;
        [SerializeField]
        GUIStyle[] m_ExtraStyles = new GUIStyle[1];
        [SerializeField]
        GUISettings m_Settings = new GUISettings();
        [NonSerialized]
        Hashtable m_Styles;

        // The names under which the built-in styles are found, in slot order.
        static readonly string[] s_SlotNames = {
            "box",
            "button",
            "toggle",
            "label",
            "textfield",
            "textarea",
            "window",
            "horizontalslider",
            "horizontalsliderthumb",
            "verticalslider",
            "verticalsliderthumb",
            "horizontalscrollbar",
            "horizontalscrollbarthumb",
            "horizontalscrollbarleftbutton",
            "horizontalscrollbarrightbutton",
            "verticalscrollbar",
            "verticalscrollbarthumb",
            "verticalscrollbarupbutton",
            "verticalscrollbardownbutton",
            "scrollview"
        };

        static GUISkin s_Current;
        static readonly GUIStyle s_ErrorStyle = new GUIStyle();

        public GUISkin()
        {
        }

        // The skin the controls use now; changed only by Activate.
        public static GUISkin active
        {
            get { return s_Current; }
        }

        // Drawn for a style name the skin lacks: red text.
        public static GUIStyle errorStyle
        {
            get { return s_ErrorStyle; }
        }

        public Font font
        {
            get { return m_Font; }
            set
            {
                m_Font = value;
                if (ReferenceEquals(s_Current, this))
                    GUIStyle.SetDefaultFont(m_Font);
                RebuildStyleTable();
            }
        }

        public GUIStyle box
        {
            get { return m_Box; }
            set
            {
                m_Box = value;
                RebuildStyleTable();
            }
        }

        public GUIStyle button
        {
            get { return m_Button; }
            set
            {
                m_Button = value;
                RebuildStyleTable();
            }
        }

        public GUIStyle toggle
        {
            get { return m_Toggle; }
            set
            {
                m_Toggle = value;
                RebuildStyleTable();
            }
        }

        public GUIStyle label
        {
            get { return m_Label; }
            set
            {
                m_Label = value;
                RebuildStyleTable();
            }
        }

        public GUIStyle textField
        {
            get { return m_TextField; }
            set
            {
                m_TextField = value;
                RebuildStyleTable();
            }
        }

        public GUIStyle textArea
        {
            get { return m_TextArea; }
            set
            {
                m_TextArea = value;
                RebuildStyleTable();
            }
        }

        public GUIStyle window
        {
            get { return m_Window; }
            set
            {
                m_Window = value;
                RebuildStyleTable();
            }
        }

        public GUIStyle horizontalSlider
        {
            get { return m_HorizontalSlider; }
            set
            {
                m_HorizontalSlider = value;
                RebuildStyleTable();
            }
        }

        public GUIStyle horizontalSliderThumb
        {
            get { return m_HorizontalSliderThumb; }
            set
            {
                m_HorizontalSliderThumb = value;
                RebuildStyleTable();
            }
        }

        public GUIStyle verticalSlider
        {
            get { return m_VerticalSlider; }
            set
            {
                m_VerticalSlider = value;
                RebuildStyleTable();
            }
        }

        public GUIStyle verticalSliderThumb
        {
            get { return m_VerticalSliderThumb; }
            set
            {
                m_VerticalSliderThumb = value;
                RebuildStyleTable();
            }
        }

        public GUIStyle horizontalScrollbar
        {
            get { return m_HorizontalScrollbar; }
            set
            {
                m_HorizontalScrollbar = value;
                RebuildStyleTable();
            }
        }

        public GUIStyle horizontalScrollbarThumb
        {
            get { return m_HorizontalScrollbarThumb; }
            set
            {
                m_HorizontalScrollbarThumb = value;
                RebuildStyleTable();
            }
        }

        public GUIStyle horizontalScrollbarLeftButton
        {
            get { return m_HorizontalScrollbarLeftButton; }
            set
            {
                m_HorizontalScrollbarLeftButton = value;
                RebuildStyleTable();
            }
        }

        public GUIStyle horizontalScrollbarRightButton
        {
            get { return m_HorizontalScrollbarRightButton; }
            set
            {
                m_HorizontalScrollbarRightButton = value;
                RebuildStyleTable();
            }
        }

        public GUIStyle verticalScrollbar
        {
            get { return m_VerticalScrollbar; }
            set
            {
                m_VerticalScrollbar = value;
                RebuildStyleTable();
            }
        }

        public GUIStyle verticalScrollbarThumb
        {
            get { return m_VerticalScrollbarThumb; }
            set
            {
                m_VerticalScrollbarThumb = value;
                RebuildStyleTable();
            }
        }

        public GUIStyle verticalScrollbarUpButton
        {
            get { return m_VerticalScrollbarUpButton; }
            set
            {
                m_VerticalScrollbarUpButton = value;
                RebuildStyleTable();
            }
        }

        public GUIStyle verticalScrollbarDownButton
        {
            get { return m_VerticalScrollbarDownButton; }
            set
            {
                m_VerticalScrollbarDownButton = value;
                RebuildStyleTable();
            }
        }

        public GUIStyle scrollView
        {
            get { return m_ScrollView; }
            set
            {
                m_ScrollView = value;
                RebuildStyleTable();
            }
        }

        public GUIStyle[] extraStyles
        {
            get { return m_ExtraStyles; }
            set
            {
                m_ExtraStyles = value;
                RebuildStyleTable();
            }
        }

        public GUISettings settings
        {
            get { return m_Settings; }
        }

        // A skin is usable unless its engine object was destroyed; a skin made where the data
        // has no script for skins never had one and works as a plain managed skin.
        internal static bool IsUsable(GUISkin skin)
        {
            return !ReferenceEquals(skin, null) && (skin.GetInstanceID() == 0 || skin);
        }

        public void Activate()
        {
            if (m_Styles == null)
                RebuildStyleTable();
            s_Current = this;
            GUIStyle.SetDefaultFont(m_Font);
        }

        // Called by the engine when the skin object is enabled, also after it was loaded.
        void OnEnable()
        {
            ResetStyleTable();
        }

        public void ResetStyleTable()
        {
            m_Styles = null;
            RebuildStyleTable();
        }

        public GUIStyle LookUpStyle(string name)
        {
            string key = name.ToLowerInvariant();
            if (!IsUsable(this))
            {
                Debug.LogError("The GUI skin was destroyed; its styles cannot be looked up.");
                return null;
            }
            if (m_Styles == null)
                RebuildStyleTable();
            return m_Styles[key] as GUIStyle;
        }

        // The style of that name, or the error style with a warning.
        public GUIStyle StyleOrError(string name)
        {
            GUIStyle style = LookUpStyle(name);
            if (style != null)
                return style;
            Event current = Event.active;
            string eventType = current != null ? current.type.ToString() : "none";
            string skinName = GetInstanceID() != 0 ? this.name : "";
            Debug.LogWarning("Unable to find style '" + name + "' in skin '" + skinName + "' " + eventType);
            return s_ErrorStyle;
        }

        public IEnumerator GetEnumerator()
        {
            if (m_Styles == null)
                RebuildStyleTable();
            return m_Styles.Values.GetEnumerator();
        }

        void RebuildStyleTable()
        {
            GUIStyle[] styles = { m_Box, m_Button, m_Toggle, m_Label, m_TextField, m_TextArea, m_Window, m_HorizontalSlider, m_HorizontalSliderThumb, m_VerticalSlider, m_VerticalSliderThumb, m_HorizontalScrollbar, m_HorizontalScrollbarThumb, m_HorizontalScrollbarLeftButton, m_HorizontalScrollbarRightButton, m_VerticalScrollbar, m_VerticalScrollbarThumb, m_VerticalScrollbarUpButton, m_VerticalScrollbarDownButton, m_ScrollView };
            for (int i = 0; i < styles.Length; ++i)
            {
                if (styles[i] == null)
                    styles[i] = new GUIStyle();
                else
                    styles[i].Relink();
            }
            m_Box = styles[0];
            m_Button = styles[1];
            m_Toggle = styles[2];
            m_Label = styles[3];
            m_TextField = styles[4];
            m_TextArea = styles[5];
            m_Window = styles[6];
            m_HorizontalSlider = styles[7];
            m_HorizontalSliderThumb = styles[8];
            m_VerticalSlider = styles[9];
            m_VerticalSliderThumb = styles[10];
            m_HorizontalScrollbar = styles[11];
            m_HorizontalScrollbarThumb = styles[12];
            m_HorizontalScrollbarLeftButton = styles[13];
            m_HorizontalScrollbarRightButton = styles[14];
            m_VerticalScrollbar = styles[15];
            m_VerticalScrollbarThumb = styles[16];
            m_VerticalScrollbarUpButton = styles[17];
            m_VerticalScrollbarDownButton = styles[18];
            m_ScrollView = styles[19];
            Hashtable table = new Hashtable();
            for (int i = 0; i < styles.Length; ++i)
            {
                table[s_SlotNames[i]] = styles[i];
                styles[i].name = s_SlotNames[i];
            }
            if (m_ExtraStyles != null)
            {
                foreach (GUIStyle style in m_ExtraStyles)
                {
                    if (style == null)
                        continue;
                    style.Relink();
                    table[style.name.ToLowerInvariant()] = style;
                }
            }
            m_Styles = table;
            s_ErrorStyle.growsHeight = true;
            s_ErrorStyle.normal.textTint = Color.red;
        }
    }
}
