// The text controls on the touch device: single-line, multi-line and password fields. A touch
// on a field opens the on-screen keyboard with its text; every repaint copies the keyboard's
// text back until the keyboard is done. The caller stores the text the control returns.
namespace VorixEngine
{
    public partial class GUI
    {
        // What a password field draws in place of its text.
        static readonly GUIContentRecord s_MaskedContent = new GUIContentRecord();

        // Single-line fields

        public static string EditTextLine(Rect position, string text)
        {
            return EditTextLine(position, text, -1, currentSkin.textField);
        }

        public static string EditTextLine(Rect position, string text, int maxLength)
        {
            return EditTextLine(position, text, maxLength, currentSkin.textField);
        }

        public static string EditTextLine(Rect position, string text, GUIStyle style)
        {
            return EditTextLine(position, text, -1, style);
        }

        public static string EditTextLine(Rect position, string text, int maxLength, GUIStyle style)
        {
            return EditTextCore(position, GUIContentRecord.Temp(text), false, maxLength, style);
        }

        public static string EditTextLine(Rect position, GUIContentRecord content, int maxLength, GUIStyle style)
        {
            return EditTextCore(position, GUIContentRecord.Temp(content.text, content.image), false, maxLength, style);
        }

        // Multi-line fields

        public static string EditTextBlock(Rect position, string text)
        {
            return EditTextBlock(position, text, -1, currentSkin.textArea);
        }

        public static string EditTextBlock(Rect position, string text, int maxLength)
        {
            return EditTextBlock(position, text, maxLength, currentSkin.textArea);
        }

        public static string EditTextBlock(Rect position, string text, GUIStyle style)
        {
            return EditTextBlock(position, text, -1, style);
        }

        public static string EditTextBlock(Rect position, string text, int maxLength, GUIStyle style)
        {
            return EditTextCore(position, GUIContentRecord.Temp(text), true, maxLength, style);
        }

        static string EditTextCore(Rect position, GUIContentRecord content, bool multiline, int maxLength, GUIStyle style)
        {
            int id = GUIUtility.AllocateControlID(FocusKind.Keyboard, position);
            TextEditCore(position, id, content, multiline, maxLength, style, null);
            return content.text;
        }

        // Password fields: only mask characters are shown, and the password comes back unchanged
        // until the keyboard is done. The keyboard edits the password itself in its secure mode,
        // so the mask characters never become part of the password.

        public static string EditSecretLine(Rect position, string password, char maskCharacter)
        {
            return EditSecretLine(position, password, maskCharacter, -1, currentSkin.textField);
        }

        public static string EditSecretLine(Rect position, string password, char maskCharacter, int maxLength)
        {
            return EditSecretLine(position, password, maskCharacter, maxLength, currentSkin.textField);
        }

        public static string EditSecretLine(Rect position, string password, char maskCharacter, GUIStyle style)
        {
            return EditSecretLine(position, password, maskCharacter, -1, style);
        }

        public static string EditSecretLine(Rect position, string password, char maskCharacter, int maxLength,
                                            GUIStyle style)
        {
            GUIContentRecord content = GUIContentRecord.Temp(password);
            bool saved = s_ValueChanged;
            s_ValueChanged = false;
            int id = GUIUtility.AllocateControlID(FocusKind.Keyboard);
            TextEditCore(position, id, content, false, maxLength, style, password ?? "", maskCharacter);
            string result = s_ValueChanged ? content.text : password;
            s_ValueChanged = s_ValueChanged || saved;
            return result;
        }

        // The password as mask characters while it is drawn or touched; otherwise the password.
        public static string MaskSecretText(string password, char maskCharacter)
        {
            if (password == null)
                password = "";
            EventType type = Event.active.type;
            if (type == EventType.Repaint || type == EventType.MouseDown)
                return "".PadRight(password.Length, maskCharacter);
            return password;
        }

        public static void TextEditCore(Rect position, int id, GUIContentRecord content, bool multiline, int maxLength,
                                        GUIStyle style, string secureText)
        {
            TextEditCore(position, id, content, multiline, maxLength, style, secureText, '*');
        }

        // A secure text opens the keyboard in its secure mode with that text; the field then
        // draws mask characters for what the keyboard holds.
        static void TextEditCore(Rect position, int id, GUIContentRecord content, bool multiline, int maxLength,
                                 GUIStyle style, string secureText, char maskCharacter)
        {
            content.text = LimitLength(content.text, maxLength);
            GUIUtility.RequireGUIPass();
            TextFieldEditor editor = (TextFieldEditor)GUIUtility.GetControlState(typeof(TextFieldEditor), id);
            editor.content.text = content.text;
            editor.KeepUndoCopy();
            editor.ClampIndices();
            editor.position = position;
            editor.style = style;
            editor.multiline = multiline;
            editor.controlID = id;
            editor.password = secureText != null;
            Event e = Event.active;
            switch (e.type)
            {
            case EventType.MouseDown:
                if (!position.Contains(e.mousePosition))
                    return;
                GUIUtility.activeControl = id;
                if (GUIUtility.focusedControl != id)
                    GUIUtility.focusedControl = id;
                bool secure = secureText != null;
                string initial = secure ? LimitLength(secureText, maxLength) : content.text;
                editor.keyboard = iPhoneKeyboard.Open(initial, 0, true, multiline, secure);
                e.MarkUsed();
                return;
            case EventType.Repaint:
                PullKeyboardText(editor, id, content, maxLength);
                if (secureText != null)
                {
                    s_MaskedContent.text = MaskSecretText(content.text, maskCharacter);
                    s_MaskedContent.image = content.image;
                    style.Draw(position, s_MaskedContent, id, false);
                }
                else
                {
                    style.Draw(position, content, id, false);
                }
                return;
            default:
                return;
            }
        }

        // While the field's keyboard is open its text is the field's; once it is done the field
        // lets go of it and reports the change. The device has one keyboard, whose text every
        // keyboard object reads: a field that lost keyboard focus to another one lets go of its
        // keyboard too, so that it does not take up the text typed for the other field.
        static void PullKeyboardText(TextFieldEditor editor, int id, GUIContentRecord content, int maxLength)
        {
            iPhoneKeyboard keyboard = editor.keyboard;
            if (keyboard == null)
                return;
            if (GUIUtility.focusedControl != id)
            {
                editor.keyboard = null;
                return;
            }
            content.text = LimitLength(keyboard.text, maxLength);
            if (!keyboard.done)
                return;
            editor.keyboard = null;
            s_ValueChanged = true;
        }

        static string LimitLength(string text, int maxLength)
        {
            if (maxLength >= 0 && text != null && text.Length > maxLength)
                return text.Substring(0, maxLength);
            return text;
        }
    }
}
