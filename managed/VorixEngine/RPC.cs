// Marks a script method that peers may call through the network view of its game object.
using System;

namespace VorixEngine
{
    [AttributeUsage(AttributeTargets.Method, AllowMultiple = true)]
    public sealed class RPC : Attribute
    {
        public RPC()
        {
        }
    }
}
