// The engine's own exception: engine-side refusals raised from native code by name.
using System;
using System.Runtime.Serialization;

namespace VorixEngine
{
    [Serializable]
    public class VorixException : SystemException
    {
        const int Result = unchecked((int)0x80004003);

        public VorixException() : base("A Vorix engine exception occurred.")
        {
            HResult = Result;
        }

        public VorixException(string message) : base(message)
        {
            HResult = Result;
        }

        public VorixException(string message, Exception innerException) : base(message, innerException)
        {
            HResult = Result;
        }

        protected VorixException(SerializationInfo info, StreamingContext context) : base(info, context)
        {
            HResult = Result;
        }
    }
}
