// The engine's exception for a component that a game object lacks; it has the engine exception's constructors and result
// code.
using System;
using System.Runtime.Serialization;

namespace VorixEngine
{
    [Serializable]
    public class ComponentAbsentException : VorixException
    {
        public ComponentAbsentException()
        {
        }

        public ComponentAbsentException(string message) : base(message)
        {
        }

        public ComponentAbsentException(string message, Exception innerException) : base(message, innerException)
        {
        }

        protected ComponentAbsentException(SerializationInfo info, StreamingContext context) : base(info, context)
        {
        }
    }
}
