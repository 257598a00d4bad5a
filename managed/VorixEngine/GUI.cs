// The immediate-mode GUI that scripts draw from OnGUI: the shared state of every control
// (skin, tints, enabled flag, changed flag, depth, matrix, tooltips) and the simplest drawing
// calls, labels and boxes. The other controls live in the other parts of this class.
using System;
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public partial class GUI
    {
        static GUISkin s_Skin;
        static Color s_TintColor = Color.white;
        static Color s_BackgroundTint = Color.white;
        static Color s_ContentTint = Color.white;
        static bool s_ValueChanged;
        static bool s_InputEnabled = true;
        static string s_HoverTooltip = "";
        static string s_AssignedTooltip = "";
        internal static string passTooltip = "";
        static Rect s_TooltipRect;

        // The control-ID hints of the control kinds, the same for every script.
        static readonly int s_BoxHint = "Box".GetHashCode();
        static readonly int s_ButtonHint = "Button".GetHashCode();
        static readonly int s_HoldButtonHint = "HoldButton".GetHashCode();
        static readonly int s_ToggleHint = "Toggle".GetHashCode();
        static readonly int s_GridHint = "ButtonGrid".GetHashCode();
        static readonly int s_SliderHint = "Slider".GetHashCode();

        internal static int holdButtonHint
        {
            get { return s_HoldButtonHint; }
        }

        internal static int sliderHint
        {
            get { return s_SliderHint; }
        }

        // The skin whose styles the controls use by default; null or a destroyed skin selects
        // the default one.
        public static GUISkin currentSkin
        {
            get
            {
                GUIUtility.RequireGUIPass();
                return s_Skin;
            }
            set
            {
                GUIUtility.RequireGUIPass();
                if (!GUISkin.IsUsable(value))
                    value = GUIUtility.DefaultSkinForMode();
                s_Skin = value;
                s_Skin.Activate();
            }
        }

        internal static GUISkin skin
        {
            get { return s_Skin; }
        }

        public static Color tintColor
        {
            get { return s_TintColor; }
            set
            {
                s_TintColor = value;
                PushColors();
            }
        }

        public static Color backgroundTint
        {
            get { return s_BackgroundTint; }
            set
            {
                s_BackgroundTint = value;
                PushColors();
            }
        }

        public static Color contentTint
        {
            get { return s_ContentTint; }
            set
            {
                s_ContentTint = value;
                PushColors();
            }
        }

        // Set by a control whose value the user changed.
        public static bool valueChanged
        {
            get { return s_ValueChanged; }
            set { s_ValueChanged = value; }
        }

        // When false the controls are drawn disabled and ignore input.
        public static bool inputEnabled
        {
            get { return s_InputEnabled; }
            set
            {
                s_InputEnabled = value;
                Internal_SetEnabled(value);
            }
        }

        public static Matrix4x4 guiMatrix
        {
            get { return GUIClip.GetMatrix(); }
            set
            {
                Event current = Event.active;
                GUIClip.SetMatrix(current, current != null ? (int)current.type : (int)EventType.Ignore, value);
            }
        }

        // The draw order of the running script's GUI.
        public static extern int depth
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The tooltip of the label under the pointer, else the assigned one, else the pass's.
        public static string tooltipText
        {
            get
            {
                if (s_HoverTooltip != "")
                    return s_HoverTooltip;
                if (s_AssignedTooltip != "")
                    return s_AssignedTooltip;
                return passTooltip;
            }
            set { s_HoverTooltip = s_AssignedTooltip = passTooltip = value; }
        }

        public static string hoverTooltip
        {
            get { return s_HoverTooltip; }
        }

        public static Rect tooltipRect
        {
            get { return s_TooltipRect; }
            set { s_TooltipRect = value; }
        }

        public static extern Material blendMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern Material blitMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Whether a press on a scrollbar's trough pages instead of jumping.
        public static extern bool usePageScrollbars
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Every pass starts with white tints, input enabled and no tooltip of its own.
        internal static void ResetPassState()
        {
            s_TintColor = s_BackgroundTint = s_ContentTint = Color.white;
            inputEnabled = true;
            s_AssignedTooltip = s_HoverTooltip = "";
            PushColors();
        }

        static void PushColors()
        {
            INTERNAL_CALL_Internal_UpdateColors(ref s_TintColor, ref s_BackgroundTint, ref s_ContentTint);
        }

        public static void NameNextControl(string name)
        {
            GUIUtility.NameNextControl(name);
        }

        public static string FocusedControlName()
        {
            return GUIUtility.FocusedControlName();
        }

        public static void FocusNamedControl(string name)
        {
            GUIUtility.FocusNamedControl(name);
        }

        // Labels

        public static void DrawLabel(Rect position, string text)
        {
            DrawLabel(position, GUIContentRecord.Temp(text), s_Skin.label);
        }

        public static void DrawLabel(Rect position, Texture image)
        {
            DrawLabel(position, GUIContentRecord.Temp(image), s_Skin.label);
        }

        public static void DrawLabel(Rect position, GUIContentRecord content)
        {
            DrawLabel(position, content, s_Skin.label);
        }

        public static void DrawLabel(Rect position, string text, GUIStyle style)
        {
            DrawLabel(position, GUIContentRecord.Temp(text), style);
        }

        public static void DrawLabel(Rect position, Texture image, GUIStyle style)
        {
            DrawLabel(position, GUIContentRecord.Temp(image), style);
        }

        // A label takes no control ID; under the pointer its tooltip becomes the pass's.
        public static void DrawLabel(Rect position, GUIContentRecord content, GUIStyle style)
        {
            GUIUtility.RequireGUIPass();
            Event current = Event.active;
            if (current.type != EventType.Repaint)
                return;
            style.Draw(position, content, false, false, false, false);
            string tooltip = content.tooltip;
            if (!position.Contains(current.mousePosition) || string.IsNullOrEmpty(tooltip))
                return;
            s_HoverTooltip = passTooltip = tooltip;
            Vector2 p = GUIUtility.GUIPointToScreen(new Vector2(position.x, position.y));
            s_TooltipRect = new Rect(p.x, p.y, position.width, position.height);
        }

        // Boxes

        public static void DrawBox(Rect position, string text)
        {
            DrawBox(position, GUIContentRecord.Temp(text), s_Skin.box);
        }

        public static void DrawBox(Rect position, Texture image)
        {
            DrawBox(position, GUIContentRecord.Temp(image), s_Skin.box);
        }

        public static void DrawBox(Rect position, GUIContentRecord content)
        {
            DrawBox(position, content, s_Skin.box);
        }

        public static void DrawBox(Rect position, string text, GUIStyle style)
        {
            DrawBox(position, GUIContentRecord.Temp(text), style);
        }

        public static void DrawBox(Rect position, Texture image, GUIStyle style)
        {
            DrawBox(position, GUIContentRecord.Temp(image), style);
        }

        // A box takes an ID to keep the controls after it in step, and never uses an event.
        public static void DrawBox(Rect position, GUIContentRecord content, GUIStyle style)
        {
            GUIUtility.RequireGUIPass();
            int id = GUIUtility.AllocateControlID(s_BoxHint, FocusKind.Native);
            if (Event.active.type == EventType.Repaint)
                style.Draw(position, content, id, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void InitializeGUIClipTexture();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_UpdateColors(ref Color color, ref Color backgroundColor, ref Color contentColor);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetEnabled(bool enabled);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InternalRepaintEditorWindow();
    }
}
