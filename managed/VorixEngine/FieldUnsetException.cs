// The engine's exception for a script field that was never assigned; it has the engine exception's constructors and result
// code.
using System;
using System.Runtime.Serialization;

namespace VorixEngine
{
    [Serializable]
    public class FieldUnsetException : VorixException
    {
        public FieldUnsetException()
        {
        }

        public FieldUnsetException(string message) : base(message)
        {
        }

        public FieldUnsetException(string message, Exception innerException) : base(message, innerException)
        {
        }

        protected FieldUnsetException(SerializationInfo info, StreamingContext context) : base(info, context)
        {
        }
    }
}
