// The record of one GUI event (pointer, key, repaint, layout) that a script's OnGUI reads
// through Event.active, and key events built from short key strings.
using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Event
    {
        // Field for field the native input event: the engine fills new events through them.
        int m_Type;
        Vector2 m_MousePosition;
        Vector2 m_Delta;
        int m_Button;
        int m_Modifiers;
        float m_Pressure;
        int m_ClickCount;
        char m_Character;
        short m_KeyCode;
        // A native zero-terminated UTF-8 string owned by this record, or zero.
        IntPtr m_CommandName;

        static Event s_Current;
        static Dictionary<string, int> s_KeyNames;

        public Event()
        {
        }

        public Event(Event other)
        {
            CopyInternal(other, this);
        }

        ~Event()
        {
            m_CommandName = ConvertStringToCString(m_CommandName, null);
        }

        // Copies every field; the command name is duplicated and the old one freed.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void CopyInternal(Event from, Event to);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string ConvertCStringToString(IntPtr text);

        // Frees the old string and answers a new copy of the text (zero for null).
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern IntPtr ConvertStringToCString(IntPtr old, string text);

        public static Event active
        {
            get { return s_Current; }
            set { s_Current = value; }
        }

        public EventType rawType
        {
            get { return (EventType)m_Type; }
        }

        // Filtered for the current event by the GUI's enabled state and the innermost clip.
        public EventType type
        {
            get { return (EventType)FilteredType(); }
            set { m_Type = (int)value; }
        }

        public Vector2 mousePosition
        {
            get { return m_MousePosition; }
            set { m_MousePosition = value; }
        }

        public Vector2 delta
        {
            get { return m_Delta; }
            set { m_Delta = value; }
        }

        public int button
        {
            get { return m_Button; }
            set { m_Button = value; }
        }

        public EventModifiers modifiers
        {
            get { return (EventModifiers)m_Modifiers; }
            set { m_Modifiers = (int)value; }
        }

        public float pressure
        {
            get { return m_Pressure; }
            set { m_Pressure = value; }
        }

        public int clickCount
        {
            get { return m_ClickCount; }
            set { m_ClickCount = value; }
        }

        public char character
        {
            get { return m_Character; }
            set { m_Character = value; }
        }

        public KeyCode keyCode
        {
            get { return (KeyCode)(int)m_KeyCode; }
            set { m_KeyCode = (short)value; }
        }

        public string commandName
        {
            get { return ConvertCStringToString(m_CommandName); }
            set { m_CommandName = ConvertStringToCString(m_CommandName, value); }
        }

        public bool shift
        {
            get { return HasModifier(EventModifiers.Shift); }
            set { SetModifier(EventModifiers.Shift, value); }
        }

        public bool control
        {
            get { return HasModifier(EventModifiers.Control); }
            set { SetModifier(EventModifiers.Control, value); }
        }

        public bool alt
        {
            get { return HasModifier(EventModifiers.Alt); }
            set { SetModifier(EventModifiers.Alt, value); }
        }

        public bool command
        {
            get { return HasModifier(EventModifiers.Command); }
            set { SetModifier(EventModifiers.Command, value); }
        }

        public bool numeric
        {
            get { return HasModifier(EventModifiers.Numeric); }
            set { SetModifier(EventModifiers.Numeric, value); }
        }

        public bool capsLock
        {
            get { return HasModifier(EventModifiers.CapsLock); }
            set { SetModifier(EventModifiers.CapsLock, value); }
        }

        public bool functionKey
        {
            get { return HasModifier(EventModifiers.FunctionKey); }
        }

        // GUI events carry no ray; the value is always empty and writes are ignored.
        public Ray mouseRay
        {
            get { return new Ray(); }
            set { }
        }

        public bool IsKeyEvent
        {
            get
            {
                int t = FilteredType();
                return t == (int)EventType.KeyDown || t == (int)EventType.KeyUp;
            }
        }

        public bool IsPointerEvent
        {
            get
            {
                int t = FilteredType();
                return t >= (int)EventType.MouseDown && t <= (int)EventType.MouseDrag;
            }
        }

        public void MarkUsed()
        {
            m_Type = (int)EventType.Used;
        }

        // The type as the control with that ID sees it: the control that owns the pointer, or
        // has keyboard focus for key and wheel events, sees its events outside the clip too.
        public EventType TypeSeenBy(int controlID)
        {
            int active = GUIUtility.activeControl;
            if (active == 0)
                return (EventType)FilteredType();
            int t = m_Type;
            if (t >= (int)EventType.MouseDown && t <= (int)EventType.MouseDrag)
            {
                if (!GUIInputEnabled())
                    return EventType.Ignore;
                return PointerInsideClip() || active == controlID ? (EventType)t : EventType.Ignore;
            }
            if (t >= (int)EventType.KeyDown && t <= (int)EventType.ScrollWheel)
            {
                if (!GUIInputEnabled())
                    return EventType.Ignore;
                bool sees = PointerInsideClip() || active == controlID || GUIUtility.focusedControl == controlID;
                return sees ? (EventType)t : EventType.Ignore;
            }
            return (EventType)t;
        }

        public static Event FromKeyString(string key)
        {
            Event e = new Event();
            e.m_Type = (int)EventType.KeyDown;
            if (string.IsNullOrEmpty(key))
                return e;
            int start = 0;
            while (start < key.Length)
            {
                EventModifiers prefix = PrefixModifier(key[start]);
                if (prefix == EventModifiers.None)
                    break;
                e.m_Modifiers |= (int)prefix;
                ++start;
            }
            string name = key.Substring(start).ToLowerInvariant();
            int row;
            if (KeyNames().TryGetValue(name, out row))
            {
                ApplyKeyRow(e, row);
                return e;
            }
            if (name.Length == 1)
            {
                e.m_Character = name[0];
                e.m_KeyCode = (short)name[0];
                if (e.m_Modifiers != 0)
                    e.m_Character = '\0';
                return e;
            }
            if (name.Length > 1)
                e.m_KeyCode = ParseKeyCodeName(name);
            return e;
        }

        public override int GetHashCode()
        {
            int h = 1;
            if (IsKeyEvent)
                h = (ushort)m_KeyCode;
            else if (IsPointerEvent)
                h = m_MousePosition.GetHashCode();
            return (h * 37) | m_Modifiers;
        }

        public override bool Equals(object obj)
        {
            if (obj == null || obj.GetType() != GetType())
                return false;
            if (ReferenceEquals(this, obj))
                return true;
            Event other = (Event)obj;
            if (FilteredType() != other.FilteredType() || m_Modifiers != other.m_Modifiers)
                return false;
            if (IsKeyEvent)
                return m_KeyCode == other.m_KeyCode;
            if (IsPointerEvent)
                return m_MousePosition.x == other.m_MousePosition.x && m_MousePosition.y == other.m_MousePosition.y;
            return false;
        }

        public override string ToString()
        {
            if (IsKeyEvent)
            {
                string text = string.Format("Event {0}: modifiers {1}, key code {2}", type, modifiers, keyCode);
                return m_Character == '\0' ? text : text + ", character " + (int)m_Character;
            }
            if (IsPointerEvent)
                return string.Format("Event {0}: position {1}, modifiers {2}", type, m_MousePosition, modifiers);
            return "Event " + type;
        }

        bool HasModifier(EventModifiers bit)
        {
            return (m_Modifiers & (int)bit) != 0;
        }

        void SetModifier(EventModifiers bit, bool on)
        {
            if (on)
                m_Modifiers |= (int)bit;
            else
                m_Modifiers &= ~(int)bit;
        }

        // Only the current event is filtered; any other record answers its raw type.
        int FilteredType()
        {
            if (!ReferenceEquals(this, s_Current))
                return m_Type;
            if (!GUIInputEnabled())
            {
                bool passes = m_Type == (int)EventType.Repaint || m_Type == (int)EventType.Layout ||
                              m_Type == (int)EventType.Used;
                return passes ? m_Type : (int)EventType.Ignore;
            }
            if (PointerInsideClip())
                return m_Type;
            bool pointer = m_Type == (int)EventType.MouseDown || m_Type == (int)EventType.MouseUp ||
                           m_Type == (int)EventType.DragUpdated || m_Type == (int)EventType.DragPerform;
            return pointer ? (int)EventType.Ignore : m_Type;
        }

        static bool GUIInputEnabled()
        {
            return GUI.inputEnabled;
        }

        // Whether the pointer lies inside the innermost clip rectangle.
        static bool PointerInsideClip()
        {
            return GUIClip.enabled;
        }

        static EventModifiers PrefixModifier(char c)
        {
            switch (c)
            {
            case '#': return EventModifiers.Shift;
            case '^': return EventModifiers.Control;
            case '&': return EventModifiers.Alt;
            case '%': return EventModifiers.Command;
            default: return EventModifiers.None;
            }
        }

        // Only names of letters and digits that start with a letter: the runtime's enum parser
        // would also take numbers and comma-separated lists, which are not key names.
        static short ParseKeyCodeName(string name)
        {
            bool plain = char.IsLetter(name[0]);
            foreach (char c in name)
                plain = plain && char.IsLetterOrDigit(c);
            if (plain)
            {
                try
                {
                    object value = Enum.Parse(typeof(KeyCode), name, true);
                    if (Enum.IsDefined(typeof(KeyCode), value))
                        return (short)(KeyCode)value;
                }
                catch (ArgumentException)
                {
                }
            }
            Debug.LogError("Unable to find a key name that matches: " + name);
            return 0;
        }

        // The rows of the key-string table: name, character, key code and the change of the
        // function-key bit (1 sets it, -1 clears it).
        struct KeyRow
        {
            public string name;
            public char character;
            public KeyCode keyCode;
            public int functionKey;

            public KeyRow(string name, char character, KeyCode keyCode, int functionKey)
            {
                this.name = name;
                this.character = character;
                this.keyCode = keyCode;
                this.functionKey = functionKey;
            }
        }

        static KeyRow[] s_KeyRows;

        static KeyRow[] KeyRows()
        {
            if (s_KeyRows != null)
                return s_KeyRows;
            List<KeyRow> rows = new List<KeyRow>();
            for (int digit = 0; digit < 10; ++digit)
                rows.Add(new KeyRow("[" + digit + "]", (char)('0' + digit), KeyCode.Keypad0 + digit, 0));
            rows.Add(new KeyRow("[.]", '.', KeyCode.KeypadPeriod, 0));
            rows.Add(new KeyRow("[/]", '/', KeyCode.KeypadDivide, 0));
            rows.Add(new KeyRow("[-]", '-', KeyCode.KeypadMinus, 0));
            rows.Add(new KeyRow("[+]", '+', KeyCode.KeypadPlus, 0));
            rows.Add(new KeyRow("[=]", '=', KeyCode.Equals, 0));
            rows.Add(new KeyRow("[equals]", '=', KeyCode.Equals, 0));
            rows.Add(new KeyRow("[enter]", '\n', KeyCode.KeypadEnter, 0));
            rows.Add(new KeyRow("up", '\0', KeyCode.UpArrow, 1));
            rows.Add(new KeyRow("down", '\0', KeyCode.DownArrow, 1));
            rows.Add(new KeyRow("left", '\0', KeyCode.LeftArrow, 1));
            rows.Add(new KeyRow("right", '\0', KeyCode.RightArrow, 1));
            rows.Add(new KeyRow("insert", '\0', KeyCode.Insert, 1));
            rows.Add(new KeyRow("home", '\0', KeyCode.Home, 1));
            rows.Add(new KeyRow("end", '\0', KeyCode.End, 1));
            rows.Add(new KeyRow("pgdn", '\0', KeyCode.PageDown, 1));
            rows.Add(new KeyRow("page up", '\0', KeyCode.PageUp, 1));
            rows.Add(new KeyRow("pageup", '\0', KeyCode.PageUp, 1));
            rows.Add(new KeyRow("page down", '\0', KeyCode.PageDown, 1));
            rows.Add(new KeyRow("backspace", '\0', KeyCode.Backspace, 1));
            rows.Add(new KeyRow("delete", '\0', KeyCode.Delete, 1));
            rows.Add(new KeyRow("tab", '\0', KeyCode.Tab, 0));
            for (int f = 1; f <= 15; ++f)
                rows.Add(new KeyRow("f" + f, '\0', KeyCode.F1 + (f - 1), 1));
            rows.Add(new KeyRow("[esc]", '\0', KeyCode.Escape, 0));
            rows.Add(new KeyRow("return", '\n', KeyCode.Return, -1));
            rows.Add(new KeyRow("space", ' ', KeyCode.Space, -1));
            s_KeyRows = rows.ToArray();
            return s_KeyRows;
        }

        static Dictionary<string, int> KeyNames()
        {
            if (s_KeyNames != null)
                return s_KeyNames;
            KeyRow[] rows = KeyRows();
            Dictionary<string, int> names = new Dictionary<string, int>(rows.Length);
            for (int i = 0; i < rows.Length; ++i)
                names.Add(rows[i].name, i);
            s_KeyNames = names;
            return s_KeyNames;
        }

        static void ApplyKeyRow(Event e, int index)
        {
            KeyRow row = KeyRows()[index];
            e.m_Character = row.character;
            e.m_KeyCode = (short)row.keyCode;
            if (row.functionKey > 0)
                e.m_Modifiers |= (int)EventModifiers.FunctionKey;
            else if (row.functionKey < 0)
                e.m_Modifiers &= ~(int)EventModifiers.FunctionKey;
        }
    }
}
