// The engine's exception for an engine object that was destroyed; it has the engine exception's constructors and result
// code.
using System;
using System.Runtime.Serialization;

namespace VorixEngine
{
    [Serializable]
    public class EngineObjectGoneException : VorixException
    {
        public EngineObjectGoneException()
        {
        }

        public EngineObjectGoneException(string message) : base(message)
        {
        }

        public EngineObjectGoneException(string message, Exception innerException) : base(message, innerException)
        {
        }

        protected EngineObjectGoneException(SerializationInfo info, StreamingContext context) : base(info, context)
        {
        }
    }
}
