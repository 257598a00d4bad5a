// The journal the tests' recorder scripts share: each notes the messages it receives, with the
// receiving object's name.
using System.Collections.Generic;
using VorixEngine;

namespace GameTests
{
    public class JournalRecorder : MonoBehaviour
    {
        static readonly List<string> s_Journal = new List<string>();

        // The journal since the last call, comma-separated; it starts again.
        public static string Take()
        {
            string text = string.Join(",", s_Journal.ToArray());
            s_Journal.Clear();
            return text;
        }

        protected void Note(string message)
        {
            s_Journal.Add(gameObject.name + ":" + message);
        }
    }
}
