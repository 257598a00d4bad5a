// Calls by name through reflection, for arguments the engine cannot match to a parameter.
using System;
using System.Reflection;

namespace VorixEngine
{
    internal static class SetupCoroutine
    {
        const BindingFlags Flags = BindingFlags.InvokeMethod | BindingFlags.Public | BindingFlags.NonPublic;

        public static object InvokeMember(object behaviour, string name, object variable)
        {
            object[] args = variable != null ? new object[] { variable } : null;
            return behaviour.GetType().InvokeMember(name, Flags | BindingFlags.Instance, null, behaviour, args, null, null, null);
        }

        public static object InvokeStatic(Type klass, string name, object variable)
        {
            object[] args = variable != null ? new object[] { variable } : null;
            return klass.InvokeMember(name, Flags | BindingFlags.Static, null, null, args, null, null, null);
        }
    }
}
