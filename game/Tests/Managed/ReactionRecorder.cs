// A script that notes the reaction messages the tap scripts send, with the receiving object's
// name, in one journal.
using VorixEngine;

namespace GameTests
{
    public class ReactionRecorder : JournalRecorder
    {
        void OnItemReacted() { Note("OnItemReacted"); }
        void TapReaction() { Note("TapReaction"); }
    }
}
