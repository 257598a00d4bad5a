// Scripts for the mouse-message tests: a listener that journals the mouse messages it gets.
using VorixEngine;

namespace VorixTests
{
    public class MouseJournal : MonoBehaviour
    {
        public static string journal = "";

        void Note(string message)
        {
            journal += name + "." + message + " ";
        }

        void OnMouseDown() { Note("Down"); }
        void OnMouseUp() { Note("Up"); }
        void OnMouseDrag() { Note("Drag"); }
        void OnMouseEnter() { Note("Enter"); }
        void OnMouseOver() { Note("Over"); }
        void OnMouseExit() { Note("Exit"); }

        // The journal since the last call, trimmed; it starts again.
        public static string Take()
        {
            string text = journal.Trim();
            journal = "";
            return text;
        }
    }
}
