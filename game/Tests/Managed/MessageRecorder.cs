// A script on test prefabs that notes every message the tank scripts send to an item, with
// the receiving object's name, in one journal.
using System.Collections.Generic;
using VorixEngine;

namespace GameTests
{
    public class MessageRecorder : MonoBehaviour
    {
        static readonly List<string> s_Journal = new List<string>();

        public static string Take()
        {
            string text = string.Join(",", s_Journal.ToArray());
            s_Journal.Clear();
            return text;
        }

        void Note(string message)
        {
            s_Journal.Add(gameObject.name + ":" + message);
        }

        void AppearInstantly() { Note("AppearInstantly"); }
        void SetItemId(int id) { Note("SetItemId " + id); }
        void AssignSlot(int id) { Note("AssignSlot " + id); }
        void PlacedInTank() { Note("PlacedInTank"); }
        void BeginEntrance() { Note("BeginEntrance"); }
        void PlayEntrance() { Note("PlayEntrance"); }
        void AddedByPlayer() { Note("AddedByPlayer"); }
        void RemovedFromTank() { Note("RemovedFromTank"); }
    }
}
