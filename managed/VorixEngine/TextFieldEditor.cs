// The editing state of one text control (text, cursor, selection, scroll offset) and every
// editing operation on it: cursor moves, selection, deletion, the clipboard, key bindings and
// drawing the text with its cursor kept in view.
using System.Collections.Generic;

namespace VorixEngine
{
    public class TextFieldEditor : IKeyboardFocusState
    {
        // The on-screen keyboard the text controls opened for this control; the editing
        // operations here never touch it.
        public iPhoneKeyboard keyboard;
        public GUIContentRecord content = new GUIContentRecord();
        public GUIStyle style = GUIStyle.blank;
        string m_BackupText;
        public int cursorIndex;
        // The other end of the selection; equal to the cursor index when nothing is selected.
        public int selectionIndex;
        public int controlID;
        public Rect position;
        public bool multiline;
        // Copy and cut are refused for a password.
        public bool password;
        public Vector2 scrollOffset;
        public Vector2 cursorPixelPosition;
        public Vector2 selectionPixelPosition;
        // Dragging selects whole words (snap mode 0) or lines (1) from the drag origin.
        public bool wholeUnitDrag;
        public int dragOrigin;
        public byte snapMode;
        bool m_JustSelected;
        // Where the selected text would be dropped when moved; -1 for nowhere.
        public int alternateCursorIndex = -1;
        int m_BackupCursor;
        int m_BackupSelection;

        const int kClassWord = 0;
        const int kClassOther = 1;
        const int kClassWhiteSpace = 3;
        // Far enough right to reach the end of any visual line.
        const float kLineEndReach = 5000;

        static Dictionary<Event, int> s_KeyOperations;

        string Text
        {
            get { return content.text ?? ""; }
            set { content.text = value; }
        }

        int Length
        {
            get { return Text.Length; }
        }

        int Smaller
        {
            get { return cursorIndex < selectionIndex ? cursorIndex : selectionIndex; }
        }

        int Larger
        {
            get { return cursorIndex > selectionIndex ? cursorIndex : selectionIndex; }
        }

        void SetBoth(int index)
        {
            cursorIndex = selectionIndex = index;
        }

        // Character classes and word boundaries

        public static int ClassifyCharacter(char c)
        {
            if (char.IsWhiteSpace(c))
                return kClassWhiteSpace;
            return IsWordCharacter(c) ? kClassWord : kClassOther;
        }

        public static bool IsWordCharacter(char c)
        {
            return char.IsLetterOrDigit(c) || c == '\'';
        }

        public int NextWordStart(int p)
        {
            string text = Text;
            int length = text.Length;
            if (p >= length)
                return p;
            if (p < 0)
                p = 0;
            char c = text[p];
            int kind = ClassifyCharacter(c);
            if (kind != kClassWhiteSpace)
            {
                while (p < length && ClassifyCharacter(text[p]) == kind)
                    ++p;
            }
            else if (c == '\t' || c == '\n')
            {
                return p + 1;
            }
            if (p == length)
                return p;
            if (text[p] == ' ')
            {
                while (p < length && ClassifyCharacter(text[p]) == kClassWhiteSpace)
                    ++p;
            }
            return p;
        }

        public int PreviousWordStart(int p)
        {
            string text = Text;
            if (p > text.Length)
                p = text.Length;
            if (p <= 0)
                return 0;
            --p;
            while (p > 0 && text[p] == ' ')
                --p;
            int kind = ClassifyCharacter(text[p]);
            if (kind != kClassWhiteSpace)
            {
                while (p > 0 && ClassifyCharacter(text[p - 1]) == kind)
                    --p;
            }
            return p;
        }

        // The end (direction +1) or start (-1) of the run of characters of one class at p.
        public int EndOfCharacterClass(int p, int direction)
        {
            string text = Text;
            int length = text.Length;
            if (p < 0 || p >= length)
                return p;
            int kind = ClassifyCharacter(text[p]);
            while (true)
            {
                p += direction;
                if (p < 0)
                    return 0;
                if (p >= length)
                    return length;
                if (ClassifyCharacter(text[p]) != kind)
                    break;
            }
            return direction == 1 ? p : p + 1;
        }

        public int NextSeparatorWordEnd(int p)
        {
            string text = Text;
            int length = text.Length;
            if (p < 0)
                p = 0;
            while (p < length && !IsWordCharacter(text[p]))
                ++p;
            while (p < length && IsWordCharacter(text[p]))
                ++p;
            return p > length ? length : p;
        }

        public int PreviousSeparatorWordStart(int p)
        {
            string text = Text;
            if (p > text.Length)
                p = text.Length;
            --p;
            while (p > 0 && !IsWordCharacter(text[p]))
                --p;
            while (p >= 0 && IsWordCharacter(text[p]))
                --p;
            return p + 1;
        }

        // Line feeds: a backward search from before the text finds nothing, one from beyond it
        // starts at the last character.
        int LastLineFeedAtOrBefore(int p)
        {
            string text = Text;
            if (p < 0 || text.Length == 0)
                return -1;
            if (p >= text.Length)
                p = text.Length - 1;
            return text.LastIndexOf('\n', p);
        }

        int NextLineFeedFrom(int p)
        {
            string text = Text;
            if (p >= text.Length)
                return -1;
            return text.IndexOf('\n', p < 0 ? 0 : p);
        }

        int NextLineFeedOrEnd(int p)
        {
            int found = NextLineFeedFrom(p);
            return found < 0 ? Length : found;
        }

        // Hit tests through the style

        int IndexAt(Vector2 point)
        {
            return style.GetCursorStringIndex(position, content, point);
        }

        Vector2 PixelAt(int index)
        {
            return style.GetCursorPixelPosition(position, content, index);
        }

        public int VisualLineStart(int index)
        {
            Vector2 p = PixelAt(index);
            p.x = 0;
            return IndexAt(p);
        }

        public int VisualLineEnd(int index)
        {
            Vector2 p = PixelAt(index);
            p.x += kLineEndReach;
            return IndexAt(p);
        }

        public void UpdateVisualPositions()
        {
            cursorPixelPosition = PixelAt(cursorIndex);
            selectionPixelPosition = PixelAt(selectionIndex);
        }

        int IndexAboveCursor()
        {
            UpdateVisualPositions();
            return IndexAt(new Vector2(cursorPixelPosition.x, cursorPixelPosition.y - 1));
        }

        int IndexBelowCursor()
        {
            UpdateVisualPositions();
            return IndexAt(new Vector2(cursorPixelPosition.x, cursorPixelPosition.y + style.lineHeight + 5));
        }

        // Editing; each returns true when the text changed.

        public bool EraseSelection()
        {
            ClampIndices();
            if (cursorIndex == selectionIndex)
                return false;
            int start = Smaller;
            Text = Text.Remove(start, Larger - start);
            SetBoth(start);
            alternateCursorIndex = -1;
            return true;
        }

        public bool ReplaceSelectedText(string replacement)
        {
            bool erased = EraseSelection();
            if (replacement == null)
                replacement = "";
            Text = Text.Insert(cursorIndex, replacement);
            SetBoth(cursorIndex + replacement.Length);
            alternateCursorIndex = -1;
            return erased || replacement.Length > 0;
        }

        public bool InsertCharacter(char c)
        {
            return ReplaceSelectedText(c.ToString());
        }

        public bool Backspace()
        {
            if (SelectionNonEmpty())
                return EraseSelection();
            ClampIndices();
            if (cursorIndex <= 0)
                return false;
            Text = Text.Remove(cursorIndex - 1, 1);
            SetBoth(cursorIndex - 1);
            alternateCursorIndex = -1;
            return true;
        }

        public bool DeleteForward()
        {
            if (SelectionNonEmpty())
                return EraseSelection();
            ClampIndices();
            if (cursorIndex >= Length)
                return false;
            Text = Text.Remove(cursorIndex, 1);
            return true;
        }

        public bool EraseWordBefore()
        {
            if (SelectionNonEmpty())
                return EraseSelection();
            ClampIndices();
            int p = PreviousWordStart(cursorIndex);
            if (p == cursorIndex)
                return false;
            Text = Text.Remove(p, cursorIndex - p);
            SetBoth(p);
            return true;
        }

        public bool EraseWordAfter()
        {
            if (SelectionNonEmpty())
                return EraseSelection();
            ClampIndices();
            if (cursorIndex >= Length)
                return false;
            int p = NextWordStart(cursorIndex);
            Text = Text.Remove(cursorIndex, p - cursorIndex);
            return true;
        }

        public bool Cut()
        {
            if (password)
                return false;
            Copy();
            return EraseSelection();
        }

        public void Copy()
        {
            if (SelectionNonEmpty() && !password)
                GUIUtility.systemCopyBuffer = SelectionText();
        }

        public bool Paste()
        {
            string clipboard = GUIUtility.systemCopyBuffer;
            if (string.IsNullOrEmpty(clipboard))
                return false;
            ReplaceSelectedText(clipboard);
            return true;
        }

        public static bool ClipboardHasText()
        {
            return !string.IsNullOrEmpty(GUIUtility.systemCopyBuffer);
        }

        // Moves the selected text to the alternate cursor, where a drag dropped it.
        public bool MoveSelectionToAlternateCursor()
        {
            if (alternateCursorIndex == -1)
                return false;
            ClampIndices();
            string moved = SelectionText();
            int p = alternateCursorIndex;
            Text = Text.Insert(p, moved);
            if (p < cursorIndex)
            {
                cursorIndex += moved.Length;
                selectionIndex += moved.Length;
            }
            EraseSelection();
            SetBoth(p);
            alternateCursorIndex = -1;
            ClampIndices();
            return moved.Length > 0;
        }

        // Queries

        public bool SelectionNonEmpty()
        {
            return cursorIndex != selectionIndex;
        }

        public string SelectionText()
        {
            ClampIndices();
            return Text.Substring(Smaller, Larger - Smaller);
        }

        public bool PointInSelection(Vector2 point)
        {
            int index = IndexAt(point + scrollOffset);
            return index > Smaller && index < Larger;
        }

        // Selection

        public void SelectEverything()
        {
            cursorIndex = 0;
            selectionIndex = Length;
            alternateCursorIndex = -1;
        }

        public void ClearSelection()
        {
            selectionIndex = cursorIndex;
            alternateCursorIndex = -1;
        }

        // Selects the run of one character class around the cursor, the cursor at its end.
        public void SelectWordAtCursor()
        {
            selectionIndex = cursorIndex;
            int length = Length;
            if (length == 0)
                return;
            cursorIndex = EndOfCharacterClass(ClampTo(cursorIndex, length - 1), 1);
            selectionIndex = EndOfCharacterClass(ClampTo(selectionIndex, length - 1), -1);
            m_JustSelected = true;
        }

        public void SelectParagraphAtCursor()
        {
            if (cursorIndex < Length)
            {
                int found = NextLineFeedFrom(cursorIndex);
                cursorIndex = found < 0 ? Length : found + 1;
            }
            if (selectionIndex != 0)
                selectionIndex = LastLineFeedAtOrBefore(selectionIndex - 1) + 1;
        }

        public void SetWholeWordDrag(bool on)
        {
            wholeUnitDrag = on;
            dragOrigin = cursorIndex;
        }

        public void SetClickSnap(byte mode)
        {
            snapMode = mode;
        }

        // Pointer

        public void PlaceCursorAt(Vector2 point)
        {
            selectionIndex = IndexAt(point + scrollOffset);
            Event current = Event.active;
            if (current == null || !current.shift)
                cursorIndex = selectionIndex;
            ClampIndices();
        }

        public void MoveAlternateCursorTo(Vector2 point)
        {
            alternateCursorIndex = IndexAt(point + scrollOffset);
            ClampIndices();
        }

        public void ExtendSelectionTo(Vector2 point)
        {
            int i = IndexAt(point + scrollOffset);
            if (!wholeUnitDrag)
                cursorIndex = i;
            else if (snapMode == 0)
                ExtendByWords(i);
            else
                ExtendByLines(i);
            ClampIndices();
        }

        void ExtendByWords(int i)
        {
            if (i < dragOrigin)
            {
                cursorIndex = EndOfCharacterClass(i, -1);
                selectionIndex = EndOfCharacterClass(dragOrigin, 1);
                return;
            }
            if (i > Length - 1)
                i = Length - 1;
            cursorIndex = EndOfCharacterClass(i, 1);
            selectionIndex = EndOfCharacterClass(dragOrigin - 1, -1);
        }

        void ExtendByLines(int i)
        {
            if (i < dragOrigin)
            {
                cursorIndex = i > 0 ? LastLineFeedAtOrBefore(i - 2) + 1 : 0;
                selectionIndex = LastLineFeedAtOrBefore(dragOrigin);
                return;
            }
            int found = i < Length ? NextLineFeedFrom(i + 1) : -1;
            cursorIndex = found < 0 ? Length : found + 1;
            selectionIndex = LastLineFeedAtOrBefore(dragOrigin - 2) + 1;
        }

        // Other

        public void KeepUndoCopy()
        {
            m_BackupText = Text;
            m_BackupCursor = cursorIndex;
            m_BackupSelection = selectionIndex;
        }

        public void RestoreUndoCopy()
        {
            Text = m_BackupText;
            cursorIndex = m_BackupCursor;
            selectionIndex = m_BackupSelection;
        }

        public void ClampIndices()
        {
            int length = Length;
            cursorIndex = ClampTo(cursorIndex, length);
            selectionIndex = ClampTo(selectionIndex, length);
            if (alternateCursorIndex > length)
                alternateCursorIndex = length;
        }

        static int ClampTo(int index, int max)
        {
            if (index < 0)
                return 0;
            return index > max ? max : index;
        }

        // Focus: a single-line field selects all, a multi-line one starts at the top.
        public void KeyboardFocusGained()
        {
            if (multiline)
                SetBoth(0);
            else
                SelectEverything();
        }

        public void KeyboardFocusLost()
        {
            scrollOffset = Vector2.zero;
        }

        // Keys

        public bool HandleKey(Event e)
        {
            InitKeyTable();
            EventModifiers modifiers = e.modifiers;
            e.modifiers = modifiers & ~EventModifiers.CapsLock;
            int operation;
            bool found = s_KeyOperations.TryGetValue(e, out operation);
            e.modifiers = modifiers;
            if (!found)
                return false;
            ApplyOperation(operation);
            return true;
        }

        // Maps the key of a key string to an operation; a later mapping of an equal key wins.
        public static void LookUpKeyOperation(string key, int operation)
        {
            s_KeyOperations[Event.FromKeyString(key)] = operation;
        }

        // Prefixes: # shift, ^ control, & alt, % command.
        static void InitKeyTable()
        {
            if (s_KeyOperations != null)
                return;
            s_KeyOperations = new Dictionary<Event, int>();
            LookUpKeyOperation("left", 0);
            LookUpKeyOperation("right", 1);
            LookUpKeyOperation("up", 2);
            LookUpKeyOperation("down", 3);
            LookUpKeyOperation("#left", 18);
            LookUpKeyOperation("#right", 19);
            LookUpKeyOperation("#up", 20);
            LookUpKeyOperation("#down", 21);
            LookUpKeyOperation("delete", 36);
            LookUpKeyOperation("backspace", 37);
            LookUpKeyOperation("#backspace", 37);
            int platform = Application.platform;
            if (platform == 2 || platform == 5 || platform == 7)
                AddDesktopCommandKeys();
            else
                AddControlKeys();
        }

        // Control-key bindings, for every platform but the desktop ones with a command key.
        static void AddControlKeys()
        {
            LookUpKeyOperation("&left", 10);
            LookUpKeyOperation("&right", 11);
            LookUpKeyOperation("^left", 12);
            LookUpKeyOperation("^right", 13);
            LookUpKeyOperation("^up", 15);
            LookUpKeyOperation("^down", 14);
            LookUpKeyOperation("%left", 10);
            LookUpKeyOperation("%right", 11);
            LookUpKeyOperation("%up", 6);
            LookUpKeyOperation("%down", 7);
            LookUpKeyOperation("#home", 22);
            LookUpKeyOperation("#end", 23);
            LookUpKeyOperation("#&left", 26);
            LookUpKeyOperation("#&right", 27);
            LookUpKeyOperation("#&up", 34);
            LookUpKeyOperation("#&down", 35);
            LookUpKeyOperation("#^left", 30);
            LookUpKeyOperation("#^right", 31);
            LookUpKeyOperation("#^up", 34);
            LookUpKeyOperation("#^down", 35);
            LookUpKeyOperation("#%left", 26);
            LookUpKeyOperation("#%right", 27);
            LookUpKeyOperation("#%up", 22);
            LookUpKeyOperation("#%down", 23);
            LookUpKeyOperation("^a", 43);
            LookUpKeyOperation("^x", 40);
            LookUpKeyOperation("^c", 41);
            LookUpKeyOperation("^v", 42);
            LookUpKeyOperation("^d", 36);
            LookUpKeyOperation("^h", 37);
            LookUpKeyOperation("^b", 0);
            LookUpKeyOperation("^f", 1);
            LookUpKeyOperation("%a", 4);
            LookUpKeyOperation("%e", 5);
            LookUpKeyOperation("^delete", 39);
            LookUpKeyOperation("^backspace", 38);
        }

        static void AddDesktopCommandKeys()
        {
            LookUpKeyOperation("home", 10);
            LookUpKeyOperation("end", 11);
            LookUpKeyOperation("%left", 12);
            LookUpKeyOperation("%right", 13);
            LookUpKeyOperation("%up", 15);
            LookUpKeyOperation("%down", 14);
            LookUpKeyOperation("&left", 17);
            LookUpKeyOperation("&right", 16);
            LookUpKeyOperation("&up", 15);
            LookUpKeyOperation("&down", 14);
            LookUpKeyOperation("#&left", 32);
            LookUpKeyOperation("#&right", 33);
            LookUpKeyOperation("#&up", 34);
            LookUpKeyOperation("#&down", 35);
            LookUpKeyOperation("#home", 28);
            LookUpKeyOperation("#end", 29);
            LookUpKeyOperation("&delete", 39);
            LookUpKeyOperation("&backspace", 38);
            LookUpKeyOperation("%a", 43);
            LookUpKeyOperation("%x", 40);
            LookUpKeyOperation("%c", 41);
            LookUpKeyOperation("%v", 42);
            LookUpKeyOperation("#delete", 40);
            LookUpKeyOperation("^insert", 41);
            LookUpKeyOperation("#insert", 42);
        }

        // Applies one editing operation; true when the text changed.
        public bool ApplyOperation(int operation)
        {
            bool changed = false;
            if (operation <= 17)
                ApplyMove(operation);
            else if (operation <= 35)
                ApplySelect(operation);
            else
                changed = ApplyEdit(operation);
            ClampIndices();
            return changed;
        }

        static void LogUnimplemented(int operation)
        {
            Debug.Log("Unimplemented text editing operation " + operation);
        }

        void ApplyMove(int operation)
        {
            switch (operation)
            {
            case 0: MoveLeft(); break;
            case 1: MoveRight(); break;
            case 2:
                SetBoth(Larger);
                SetBoth(IndexAboveCursor());
                if (cursorIndex <= 0)
                    alternateCursorIndex = -1;
                break;
            case 3:
                SetBoth(Smaller);
                SetBoth(IndexBelowCursor());
                if (cursorIndex >= Length)
                    alternateCursorIndex = -1;
                break;
            case 4: SetBoth(LastLineFeedAtOrBefore(Smaller - 1) + 1); break;
            case 5: SetBoth(NextLineFeedOrEnd(Larger)); break;
            case 6: SetBoth(0); break;
            case 7: SetBoth(Length); break;
            case 10: SetBoth(VisualLineStart(Smaller)); break;
            case 11: SetBoth(VisualLineEnd(Larger)); break;
            case 12: SetBoth(PreviousSeparatorWordStart(Smaller)); break;
            case 13:
                SetBoth(NextSeparatorWordEnd(Larger));
                alternateCursorIndex = -1;
                break;
            case 14:
                cursorIndex = Larger;
                if (cursorIndex < Length)
                    SetBoth(NextLineFeedOrEnd(cursorIndex + 1));
                break;
            case 15:
                cursorIndex = Smaller;
                SetBoth(cursorIndex > 1 ? LastLineFeedAtOrBefore(cursorIndex - 2) + 1 : 0);
                break;
            case 16:
                if (SelectionNonEmpty())
                    MoveRight();
                else
                    SetBoth(NextWordStart(cursorIndex));
                alternateCursorIndex = -1;
                break;
            case 17:
                if (SelectionNonEmpty())
                    MoveLeft();
                else
                    SetBoth(PreviousWordStart(cursorIndex));
                alternateCursorIndex = -1;
                break;
            default:
                LogUnimplemented(operation);
                break;
            }
        }

        void MoveLeft()
        {
            if (SelectionNonEmpty())
                SetBoth(Smaller);
            else
                SetBoth(cursorIndex > 0 ? cursorIndex - 1 : 0);
            alternateCursorIndex = -1;
        }

        void MoveRight()
        {
            if (SelectionNonEmpty())
                SetBoth(Larger);
            else
                SetBoth(ClampTo(cursorIndex + 1, Length));
            alternateCursorIndex = -1;
        }

        void ApplySelect(int operation)
        {
            switch (operation)
            {
            case 18:
                if (m_JustSelected && cursorIndex > selectionIndex)
                    SwapEnds();
                m_JustSelected = false;
                cursorIndex = cursorIndex > 0 ? cursorIndex - 1 : 0;
                return;
            case 19:
                if (m_JustSelected && cursorIndex < selectionIndex)
                    SwapEnds();
                m_JustSelected = false;
                cursorIndex = ClampTo(cursorIndex + 1, Length);
                return;
            case 20: cursorIndex = IndexAboveCursor(); return;
            case 21: cursorIndex = IndexBelowCursor(); return;
            case 22: cursorIndex = 0; return;
            case 23: cursorIndex = Length; return;
            case 24:
            case 25:
                LogUnimplemented(operation);
                return;
            }
            ApplyLongSelect(operation);
            alternateCursorIndex = -1;
        }

        // Operations 26 to 35, which also forget the alternate cursor.
        void ApplyLongSelect(int operation)
        {
            int old = cursorIndex;
            int s = selectionIndex;
            switch (operation)
            {
            case 26:
                if (cursorIndex < selectionIndex)
                {
                    cursorIndex = VisualLineStart(cursorIndex);
                }
                else
                {
                    cursorIndex = VisualLineStart(selectionIndex);
                    selectionIndex = old;
                }
                break;
            case 27:
                if (cursorIndex > selectionIndex)
                {
                    cursorIndex = VisualLineEnd(cursorIndex);
                }
                else
                {
                    cursorIndex = VisualLineEnd(selectionIndex);
                    selectionIndex = old;
                }
                break;
            case 28: cursorIndex = VisualLineStart(cursorIndex); break;
            case 29: cursorIndex = VisualLineEnd(cursorIndex); break;
            case 30:
                // The selection shrinks to its anchor rather than crossing it.
                selectionIndex = cursorIndex;
                ApplyMove(12);
                selectionIndex = s;
                if (old > s && cursorIndex < s)
                    cursorIndex = s;
                break;
            case 31:
                selectionIndex = cursorIndex;
                ApplyMove(13);
                selectionIndex = s;
                if (old < s && cursorIndex > s)
                    cursorIndex = s;
                break;
            case 32: cursorIndex = PreviousWordStart(cursorIndex); break;
            case 33: cursorIndex = NextWordStart(cursorIndex); break;
            case 34:
                if (cursorIndex > 1)
                {
                    cursorIndex = LastLineFeedAtOrBefore(cursorIndex - 2) + 1;
                    if (old > s && cursorIndex < s)
                        cursorIndex = s;
                }
                else
                {
                    SetBoth(0);
                }
                break;
            case 35:
                if (cursorIndex < Length)
                {
                    cursorIndex = NextLineFeedOrEnd(cursorIndex + 1);
                    if (old < s && cursorIndex > s)
                        cursorIndex = s;
                }
                break;
            }
        }

        void SwapEnds()
        {
            int cursor = cursorIndex;
            cursorIndex = selectionIndex;
            selectionIndex = cursor;
        }

        bool ApplyEdit(int operation)
        {
            switch (operation)
            {
            case 36: return DeleteForward();
            case 37: return Backspace();
            case 38: return EraseWordBefore();
            case 39: return EraseWordAfter();
            case 40: return Cut();
            case 41:
                Copy();
                return false;
            case 42: return Paste();
            case 43:
                SelectEverything();
                return false;
            case 44:
                ClearSelection();
                return false;
            default:
                LogUnimplemented(operation);
                return false;
            }
        }

        // Drawing: the text with its selection (or input-method composition) and cursor, scrolled
        // so that the cursor stays inside the control.
        public void DrawWithScrolling(string text)
        {
            string saved = content.text;
            if (text == null)
                text = "";
            string composition = GUIUtility.compositionString;
            bool composing = !string.IsNullOrEmpty(composition);
            if (composing)
            {
                int before = ClampTo(cursorIndex, text.Length);
                int after = ClampTo(selectionIndex, text.Length);
                content.text = text.Substring(0, before) + composition + text.Substring(after);
            }
            else
            {
                content.text = text;
            }
            float lineHeight = style.lineHeight;
            Vector2 cursor = style.GetCursorPixelPosition(new Rect(0, 0, position.width, position.height), content,
                                                          cursorIndex);
            GUIUtility.textFieldCursorPos = cursor + new Vector2(position.x, position.y + lineHeight);
            KeepCursorInView(cursor, lineHeight);

            style.contentShift = -scrollOffset;
            style.clipShift = scrollOffset;
            if (composing)
                style.DrawWithTextSelection(position, content, controlID, cursorIndex, cursorIndex + composition.Length, true);
            else
                style.DrawWithTextSelection(position, content, controlID, cursorIndex, selectionIndex);
            if (alternateCursorIndex != -1)
                style.DrawCursor(position, content, controlID, alternateCursorIndex);
            style.contentShift = Vector2.zero;
            style.clipShift = Vector2.zero;
            content.text = saved;
        }

        void KeepCursorInView(Vector2 cursor, float lineHeight)
        {
            GUIEdgeOffsets padding = style.padding;
            Rect inner = padding.Remove(position);
            Vector2 size = style.CalcSize(content);
            Vector2 scroll = scrollOffset;
            if (inner.width <= size.x)
            {
                if (scroll.x + inner.width < cursor.x + 1)
                    scroll.x = cursor.x - inner.width;
                if (cursor.x < scroll.x + padding.left)
                    scroll.x = cursor.x - padding.left;
            }
            else
            {
                scroll.x = 0;
            }
            if (inner.height <= size.y)
            {
                if (scroll.y + inner.height + padding.top < cursor.y + lineHeight)
                    scroll.y = cursor.y - inner.height - padding.top + lineHeight;
                if (cursor.y < scroll.y + padding.top)
                    scroll.y = cursor.y - padding.top;
            }
            else
            {
                scroll.y = 0;
            }
            if (scroll.y > 0 && size.y - scroll.y < inner.height)
                scroll.y = size.y - inner.height - padding.top - padding.bottom;
            if (scroll.y < 0)
                scroll.y = 0;
            scrollOffset = scroll;
        }
    }
}
