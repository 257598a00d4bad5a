// Text editing for the text field tests: editor operations and key bindings on a given text,
// cursor and selection; the clipboard and focus; measured moves and scrolling with a given font;
// and scripts drawing text fields that the on-screen keyboard edits.
using System;
using VorixEngine;

namespace VorixTests
{
    public static class TextFieldProbes
    {
        static TextFieldEditor Editor(string text, int cursor, int selection)
        {
            TextFieldEditor editor = new TextFieldEditor();
            editor.content.text = text;
            editor.cursorIndex = cursor;
            editor.selectionIndex = selection;
            return editor;
        }

        static string State(TextFieldEditor editor)
        {
            return editor.content.text + "|" + editor.cursorIndex + " " + editor.selectionIndex;
        }

        // "changed|text|cursor selection" after the operation.
        public static string Apply(string text, int cursor, int selection, int operation)
        {
            TextFieldEditor editor = Editor(text, cursor, selection);
            bool changed = editor.ApplyOperation(operation);
            return changed + "|" + State(editor);
        }

        // The same through the key table; "unbound" when no operation has that key.
        public static string Key(string text, int cursor, int selection, string key, bool capsLock)
        {
            TextFieldEditor editor = Editor(text, cursor, selection);
            Event e = Event.FromKeyString(key);
            e.capsLock = capsLock;
            if (!editor.HandleKey(e))
                return "unbound";
            return State(editor) + (e.capsLock == capsLock ? "" : " modifiers lost");
        }

        // Word selection, then one step of selecting left or right from it.
        public static string SelectWord(string text, int cursor, int step)
        {
            TextFieldEditor editor = Editor(text, cursor, cursor);
            editor.SelectWordAtCursor();
            string selected = editor.cursorIndex + " " + editor.selectionIndex;
            if (step != 0)
                editor.ApplyOperation(step);
            return selected + "|" + editor.cursorIndex + " " + editor.selectionIndex;
        }

        public static string WordStarts(string text, int p)
        {
            TextFieldEditor editor = Editor(text, 0, 0);
            return editor.NextWordStart(p) + " " + editor.PreviousWordStart(p);
        }

        public static string Clipboard()
        {
            GUIUtility.systemCopyBuffer = "";
            TextFieldEditor editor = Editor("fish food", 0, 4);
            string empty = editor.Paste() + " " + State(editor);
            bool cut = editor.Cut();
            string afterCut = cut + " " + State(editor) + " '" + GUIUtility.systemCopyBuffer + "'";
            editor.ApplyOperation(7);
            bool pasted = editor.Paste();
            string afterPaste = pasted + " " + State(editor);

            TextFieldEditor secret = Editor("secret", 0, 6);
            secret.password = true;
            secret.Copy();
            bool secretCut = secret.Cut();
            string refused = secretCut + " " + State(secret) + " '" + GUIUtility.systemCopyBuffer + "'";
            return empty + "," + afterCut + "," + afterPaste + "," + refused;
        }

        public static string Focus()
        {
            TextFieldEditor line = Editor("fish", 2, 2);
            line.scrollOffset = new Vector2(5, 5);
            line.KeyboardFocusGained();
            TextFieldEditor block = Editor("fish", 2, 2);
            block.multiline = true;
            block.KeyboardFocusGained();
            line.KeyboardFocusLost();
            return line.cursorIndex + " " + line.selectionIndex + " " + block.cursorIndex + " " + block.selectionIndex + " " +
                   line.scrollOffset.x + "," + line.scrollOffset.y;
        }

        public static string Clamp()
        {
            TextFieldEditor editor = Editor("abc", 7, -2);
            editor.ClampIndices();
            string none = editor.alternateCursorIndex.ToString();
            editor.alternateCursorIndex = 9;
            editor.ClampIndices();
            return editor.cursorIndex + " " + editor.selectionIndex + " " + none + " " + editor.alternateCursorIndex;
        }

        static TextFieldEditor Measured(Font font, string text, int cursor, float width)
        {
            TextFieldEditor editor = Editor(text, cursor, cursor);
            GUIStyle style = new GUIStyle();
            style.font = font;
            style.wrapWords = true;
            editor.style = style;
            editor.position = new Rect(0, 0, width, 100);
            return editor;
        }

        // Cursor after each measured operation, applied in turn from the cursor given.
        public static string MeasuredMoves(Font font, string text, int cursor, float width, string operations)
        {
            TextFieldEditor editor = Measured(font, text, cursor, width);
            string result = "";
            foreach (string op in operations.Split(' '))
            {
                editor.ApplyOperation(int.Parse(op));
                result += (result.Length == 0 ? "" : " ") + editor.cursorIndex + ":" + editor.selectionIndex;
            }
            return result;
        }

        // Horizontal scroll offset after drawing with the cursor at each index in turn, in a
        // field 20 pixels wide; then the text and shift left after drawing and the screen
        // position of the text cursor.
        public static string Scroll(Font font, string text, string cursors)
        {
            TextFieldEditor editor = Measured(font, text, 0, 20);
            editor.style.wrapWords = false;
            editor.position = new Rect(0, 0, 20, 14);
            string result = "";
            foreach (string index in cursors.Split(' '))
            {
                editor.cursorIndex = editor.selectionIndex = int.Parse(index);
                editor.DrawWithScrolling(text);
                result += (result.Length == 0 ? "" : " ") + editor.scrollOffset.x;
            }
            Vector2 screen = GUIUtility.textFieldCursorPos;
            return result + " " + editor.content.text + " " + editor.style.contentShift.x + " " + screen.x + "," + screen.y;
        }
    }

    // A text field of the kind set up: a single-line ("line"), multi-line ("block") or password
    // ("secret") field at (10, 10, 100, 20), and a second single-line field below it. Notes what
    // each non-layout event returned.
    public class TextFieldProbe : MonoBehaviour
    {
        public string kind = "line";
        public int limit = -1;
        public string text = "";
        public string other = "other";

        public void Setup(string fieldKind, int maxLength, string initial)
        {
            kind = fieldKind;
            limit = maxLength;
            text = initial;
        }

        void OnGUI()
        {
            Event e = Event.active;
            string type = e.type.ToString();
            GUI.valueChanged = false;
            Rect r = new Rect(10, 10, 100, 20);
            if (kind == "line")
                text = GUI.EditTextLine(r, text, limit);
            else if (kind == "block")
                text = GUI.EditTextBlock(r, text, limit);
            else
                text = GUI.EditSecretLine(r, text, '*', limit);
            bool changed = GUI.valueChanged;
            other = GUI.EditTextLine(new Rect(10, 40, 100, 20), other);
            if (type == "Layout")
                return;
            string note = type + " " + text + " " + changed + " " + (e.type == EventType.Used) + " " +
                          (GUIUtility.focusedControl != 0) + " " + other;
            if (kind == "secret")
                note += " " + GUI.MaskSecretText(text, '*');
            Journal.Add(note);
        }
    }
}
