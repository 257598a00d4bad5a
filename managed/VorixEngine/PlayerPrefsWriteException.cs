// Raised when the preference store refuses a value.
using System;

namespace VorixEngine
{
    public class PlayerPrefsWriteException : Exception
    {
        public PlayerPrefsWriteException(string message) : base(message)
        {
        }
    }
}
