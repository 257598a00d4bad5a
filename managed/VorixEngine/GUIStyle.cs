// How a GUI control looks: the eight state looks, edge offsets, font and content arrangement.
// The managed fields hold every setting; each change is pushed into the style's native record,
// through which the engine measures and draws.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyle
    {
        [NonSerialized]
        internal IntPtr m_Ptr;
        [SerializeField]
        string m_Name = "";
        [SerializeField]
        GUIStyleLook m_Normal = new GUIStyleLook();
        [SerializeField]
        GUIStyleLook m_Hover = new GUIStyleLook();
        [SerializeField]
        GUIStyleLook m_Active = new GUIStyleLook();
        [SerializeField]
        GUIStyleLook m_Focused = new GUIStyleLook();
        [SerializeField]
        GUIStyleLook m_OnNormal = new GUIStyleLook();
        [SerializeField]
        GUIStyleLook m_OnHover = new GUIStyleLook();
        [SerializeField]
        GUIStyleLook m_OnActive = new GUIStyleLook();
        [SerializeField]
        GUIStyleLook m_OnFocused = new GUIStyleLook();
        [SerializeField]
        GUIEdgeOffsets m_Border = new GUIEdgeOffsets();
        [SerializeField]
        GUIEdgeOffsets m_Padding = new GUIEdgeOffsets();
        [SerializeField]
        GUIEdgeOffsets m_Margin = new GUIEdgeOffsets();
        [SerializeField]
        GUIEdgeOffsets m_Overflow = new GUIEdgeOffsets();
        [SerializeField]
        Font m_Font;
        [SerializeField]
        int m_ImagePlacement;
        [SerializeField]
        int m_Alignment;
        [SerializeField]
        bool m_WrapWords;
        [SerializeField]
        int m_Clipping = 1;
        [SerializeField]
        Vector2 m_ContentShift;
        [SerializeField]
        Vector2 m_ClipShift;
        [SerializeField]
        float m_ForcedWidth;
        [SerializeField]
        float m_ForcedHeight;
        [SerializeField]
        int m_FontSize;
        [SerializeField]
        int m_FontStyle;
        [SerializeField]
        bool m_GrowsWidth = true;
        [SerializeField]
        bool m_GrowsHeight;

        // A style with the defaults, for controls that draw nothing of their own.
        public static readonly GUIStyle blank = new GUIStyle();
        // Whether controls with keyboard focus draw their focused look.
        internal static bool drawFocusLook = true;

        public GUIStyle()
        {
            Init(this);
            Relink();
        }

        public GUIStyle(GUIStyle other)
        {
            Init(this);
            m_Normal.CopyFrom(other.m_Normal);
            m_Hover.CopyFrom(other.m_Hover);
            m_Active.CopyFrom(other.m_Active);
            m_Focused.CopyFrom(other.m_Focused);
            m_OnNormal.CopyFrom(other.m_OnNormal);
            m_OnHover.CopyFrom(other.m_OnHover);
            m_OnActive.CopyFrom(other.m_OnActive);
            m_OnFocused.CopyFrom(other.m_OnFocused);
            m_Border.CopyFrom(other.m_Border);
            m_Padding.CopyFrom(other.m_Padding);
            m_Overflow.CopyFrom(other.m_Overflow);
            m_Margin.CopyFrom(other.m_Margin);
            m_Font = other.m_Font;
            m_ImagePlacement = other.m_ImagePlacement;
            m_Alignment = other.m_Alignment;
            m_WrapWords = other.m_WrapWords;
            m_Clipping = other.m_Clipping;
            m_ContentShift = other.m_ContentShift;
            m_ClipShift = other.m_ClipShift;
            m_ForcedWidth = other.m_ForcedWidth;
            m_ForcedHeight = other.m_ForcedHeight;
            m_FontSize = other.m_FontSize;
            m_FontStyle = other.m_FontStyle;
            m_GrowsWidth = other.m_GrowsWidth;
            m_GrowsHeight = other.m_GrowsHeight;
            m_Name = other.m_Name;
            Relink();
        }

        ~GUIStyle()
        {
            Cleanup(this);
        }

        // Sets the back references of the looks and offsets and pushes everything into the
        // native record; also for a style whose fields were restored from stored data.
        internal void Relink()
        {
            if (m_Ptr == IntPtr.Zero)
                Init(this);
            GUIStyleLook[] looks = { m_Normal, m_Hover, m_Active, m_Focused, m_OnNormal, m_OnHover, m_OnActive, m_OnFocused };
            foreach (GUIStyleLook look in looks)
            {
                if (look != null)
                    look.owner = this;
            }
            GUIEdgeOffsets[] offsets = { m_Border, m_Padding, m_Margin, m_Overflow };
            foreach (GUIEdgeOffsets edges in offsets)
            {
                if (edges != null)
                    edges.owner = this;
            }
            Apply();
        }

        internal void Apply()
        {
            Internal_ApplyToCache(this);
        }

        public string name
        {
            get { return m_Name; }
            set { m_Name = value; }
        }

        public GUIStyleLook normal { get { return m_Normal; } set { m_Normal.CopyFrom(value); Apply(); } }
        public GUIStyleLook hover { get { return m_Hover; } set { m_Hover.CopyFrom(value); Apply(); } }
        public GUIStyleLook active { get { return m_Active; } set { m_Active.CopyFrom(value); Apply(); } }
        public GUIStyleLook focused { get { return m_Focused; } set { m_Focused.CopyFrom(value); Apply(); } }
        public GUIStyleLook normalOn { get { return m_OnNormal; } set { m_OnNormal.CopyFrom(value); Apply(); } }
        public GUIStyleLook hoverOn { get { return m_OnHover; } set { m_OnHover.CopyFrom(value); Apply(); } }
        public GUIStyleLook activeOn { get { return m_OnActive; } set { m_OnActive.CopyFrom(value); Apply(); } }
        public GUIStyleLook focusedOn { get { return m_OnFocused; } set { m_OnFocused.CopyFrom(value); Apply(); } }

        public GUIEdgeOffsets border { get { return m_Border; } set { m_Border.CopyFrom(value); Apply(); } }
        public GUIEdgeOffsets padding { get { return m_Padding; } set { m_Padding.CopyFrom(value); Apply(); } }
        public GUIEdgeOffsets margin { get { return m_Margin; } set { m_Margin.CopyFrom(value); Apply(); } }
        public GUIEdgeOffsets overflow { get { return m_Overflow; } set { m_Overflow.CopyFrom(value); Apply(); } }

        public Font font { get { return m_Font; } set { m_Font = value; Apply(); } }
        public int imagePlacement { get { return m_ImagePlacement; } set { m_ImagePlacement = value; Apply(); } }
        public int alignment { get { return m_Alignment; } set { m_Alignment = value; Apply(); } }
        public bool wrapWords { get { return m_WrapWords; } set { m_WrapWords = value; Apply(); } }
        public int clipping { get { return m_Clipping; } set { m_Clipping = value; Apply(); } }
        public Vector2 contentShift { get { return m_ContentShift; } set { m_ContentShift = value; Apply(); } }
        public Vector2 clipShift { get { return m_ClipShift; } set { m_ClipShift = value; Apply(); } }
        public float forcedWidth { get { return m_ForcedWidth; } set { m_ForcedWidth = value; Apply(); } }
        public float forcedHeight { get { return m_ForcedHeight; } set { m_ForcedHeight = value; Apply(); } }
        public int fontSize { get { return m_FontSize; } set { m_FontSize = value; Apply(); } }
        public int fontStyle { get { return m_FontStyle; } set { m_FontStyle = value; Apply(); } }
        public bool growsWidth { get { return m_GrowsWidth; } set { m_GrowsWidth = value; Apply(); } }
        public bool growsHeight { get { return m_GrowsHeight; } set { m_GrowsHeight = value; Apply(); } }

        // Drawing

        public void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            DrawRecord(position, null, null, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, string text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            DrawRecord(position, text, null, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, Texture image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            DrawRecord(position, null, image, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContentRecord content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            DrawRecord(position, content.text, content.image, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContentRecord content, int controlID)
        {
            Draw(position, content, controlID, false);
        }

        // The looks follow from the GUI state: hover while the pointer is over the control and no
        // other control owns the interaction, active while this one owns it with the pointer over it.
        public void Draw(Rect position, GUIContentRecord content, int controlID, bool on)
        {
            Event current = Event.active;
            bool inside = current != null && position.Contains(current.mousePosition);
            bool pointerOver = inside && GUIClip.enabled;
            if (pointerOver)
                GUIUtility.mouseUsed = true;
            int owner = GUIUtility.activeControl;
            bool isHover = pointerOver && (owner == controlID || owner == 0);
            bool isActive = owner == controlID && GUI.inputEnabled && inside;
            bool hasKeyboardFocus = GUIUtility.focusedControl == controlID && GUI.inputEnabled && drawFocusLook;
            DrawRecord(position, content.text, content.image, isHover, isActive, on, hasKeyboardFocus);
        }

        public void DrawCursor(Rect position, GUIContentRecord content, int controlID, int cursorIndex)
        {
            Event current = Event.active;
            if (current == null || current.type != EventType.Repaint)
                return;
            Apply();
            Color cursorColor = FlashingCursorColor();
            INTERNAL_CALL_Internal_DrawCursor(m_Ptr, ref position, content.text, content.image, cursorIndex, ref cursorColor);
        }

        public void DrawWithTextSelection(Rect position, GUIContentRecord content, int controlID, int firstSelectedCharacter,
                                          int lastSelectedCharacter)
        {
            DrawWithTextSelection(position, content, controlID, firstSelectedCharacter, lastSelectedCharacter, false);
        }

        public void DrawWithTextSelection(Rect position, GUIContentRecord content, int controlID, int firstSelectedCharacter,
                                          int lastSelectedCharacter, bool drawSelectionAsComposition)
        {
            Internal_DrawWithTextSelectionArguments arguments = new Internal_DrawWithTextSelectionArguments();
            arguments.style = m_Ptr;
            arguments.text = content.text;
            arguments.image = content.image;
            arguments.position = position;
            arguments.firstIndex = firstSelectedCharacter;
            arguments.lastIndex = lastSelectedCharacter;
            arguments.cursorColor = FlashingCursorColor();
            GUISkin skin = GUISkin.active;
            arguments.selectionColor = skin != null ? skin.settings.selectionColor : new Color(0.5f, 0.5f, 1, 1);
            Event current = Event.active;
            bool isHover = current != null && position.Contains(current.mousePosition);
            bool isActive = GUIUtility.activeControl == controlID;
            bool hasKeyboardFocus = GUIUtility.focusedControl == controlID && drawFocusLook;
            Internal_DrawWithTextSelection(ref arguments, isHover, isActive, false, hasKeyboardFocus, drawSelectionAsComposition);
        }

        // The skin's cursor colour in the first half of each flash period, transparent in the
        // second; always the colour when the cursor does not flash.
        static Color FlashingCursorColor()
        {
            GUISkin skin = GUISkin.active;
            GUISettings settings = skin != null ? skin.settings : null;
            Color color = settings != null ? settings.cursorColor : Color.white;
            float speed = settings != null ? settings.cursorFlashSpeed : 0;
            if (speed == 0)
                return color;
            float t = Time.realtimeSinceStartup - Internal_GetCursorFlashOffset();
            return (t % speed) / speed < 0.5f ? color : new Color(0, 0, 0, 0);
        }

        void DrawRecord(Rect position, string text, Texture image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_DrawArguments arguments = new Internal_DrawArguments();
            arguments.text = text;
            arguments.image = image;
            arguments.style = m_Ptr;
            arguments.position = position;
            Internal_Draw(ref arguments, isHover, isActive, on, hasKeyboardFocus);
        }

        // Measuring

        public Vector2 CalcSize(GUIContentRecord content)
        {
            Vector2 size;
            Internal_CalcSize(m_Ptr, content.text, content.image, out size);
            return size;
        }

        // The size a content of that size takes with the padding, unless the style fixes it.
        public Vector2 SizeOnScreen(Vector2 contentSize)
        {
            float width = m_ForcedWidth != 0 ? m_ForcedWidth : Mathf.Ceil(contentSize.x + m_Padding.left + m_Padding.right);
            float height = m_ForcedHeight != 0 ? m_ForcedHeight : Mathf.Ceil(contentSize.y + m_Padding.top + m_Padding.bottom);
            return new Vector2(width, height);
        }

        public float CalcHeight(GUIContentRecord content, float width)
        {
            return Internal_CalcHeight(m_Ptr, content.text, content.image, width);
        }

        public void CalcMinMaxWidth(GUIContentRecord content, out float minWidth, out float maxWidth)
        {
            Internal_CalcMinMaxWidth(m_Ptr, content.text, content.image, out minWidth, out maxWidth);
        }

        public bool HeightDependsOnWidth
        {
            get { return m_ForcedHeight == 0 && m_WrapWords && m_ImagePlacement != 2; }
        }

        public float lineHeight
        {
            get { return Mathf.Round(Internal_GetLineHeight(m_Ptr)); }
        }

        public Vector2 GetCursorPixelPosition(Rect position, GUIContentRecord content, int cursorStringIndex)
        {
            Apply();
            Vector2 result;
            INTERNAL_CALL_Internal_GetCursorPixelPosition(m_Ptr, ref position, content.text, content.image, cursorStringIndex,
                                                          out result);
            return result;
        }

        public int GetCursorStringIndex(Rect position, GUIContentRecord content, Vector2 cursorPixelPosition)
        {
            Apply();
            return INTERNAL_CALL_Internal_GetCursorStringIndex(m_Ptr, ref position, content.text, content.image,
                                                               ref cursorPixelPosition);
        }

        public override string ToString()
        {
            return "GUIStyle '" + m_Name + "'";
        }

        // The current skin's style of that name; the error style when no skin is current.
        public static GUIStyle FromName(string name)
        {
            GUISkin skin = GUISkin.active;
            if (skin == null)
            {
                Debug.LogError("Unable to use a named GUIStyle without a current skin.");
                return GUISkin.errorStyle;
            }
            return skin.StyleOrError(name);
        }

        public static implicit operator GUIStyle(string name)
        {
            return FromName(name);
        }

        [StructLayout(LayoutKind.Sequential)]
        struct Internal_DrawArguments
        {
            public string text;
            public Texture image;
            public IntPtr style;
            public Rect position;
        }

        [StructLayout(LayoutKind.Sequential)]
        struct Internal_DrawWithTextSelectionArguments
        {
            public IntPtr style;
            public string text;
            public Texture image;
            public Rect position;
            public int firstIndex;
            public int lastIndex;
            public Color cursorColor;
            public Color selectionColor;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Init(GUIStyle style);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Cleanup(GUIStyle style);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_ApplyToCache(GUIStyle style);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_GetLineHeight(IntPtr style);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Draw(ref Internal_DrawArguments arguments, bool isHover, bool isActive, bool on,
                                         bool hasKeyboardFocus);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_GetCursorFlashOffset();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_DrawCursor(IntPtr style, ref Rect position, string text, Texture image,
                                                             int cursorIndex, ref Color cursorColor);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_DrawWithTextSelection(ref Internal_DrawWithTextSelectionArguments arguments, bool isHover,
                                                          bool isActive, bool on, bool hasKeyboardFocus,
                                                          bool drawSelectionAsComposition);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetDefaultFont(Font font);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_GetCursorPixelPosition(IntPtr style, ref Rect position, string text,
                                                                         Texture image, int cursorIndex, out Vector2 result);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetCursorStringIndex(IntPtr style, ref Rect position, string text,
                                                                      Texture image, ref Vector2 cursorPixelPosition);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CalcSize(IntPtr style, string text, Texture image, out Vector2 size);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_CalcHeight(IntPtr style, string text, Texture image, float width);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CalcMinMaxWidth(IntPtr style, string text, Texture image, out float minWidth,
                                                    out float maxWidth);
    }
}
