// A script on test prefabs that notes every message the tank scripts send to an item, with
// the receiving object's name, in one journal.
using VorixEngine;

namespace GameTests
{
    public class MessageRecorder : JournalRecorder
    {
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
