// Objects of the resources: every live object of a type, and the built-in resources.
using System;
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public sealed class Resources
    {
        public Resources()
        {
        }

        // Every live object of the type, hidden and internal ones included, in instance-ID order.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfTypeAll(Type type);

        // The built-in resource of that name and type, or null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object GetBuiltinResource(Type type, string path);
    }
}
