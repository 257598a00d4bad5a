// A script that notes the reaction messages the tap scripts send, with the receiving object's
// name, in one journal.
using System.Collections.Generic;
using VorixEngine;

namespace GameTests
{
    public class ReactionRecorder : MonoBehaviour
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

        void OnItemReacted() { Note("OnItemReacted"); }
        void TapReaction() { Note("TapReaction"); }
    }
}
