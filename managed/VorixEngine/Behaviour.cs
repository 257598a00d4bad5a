// A component that can be enabled and disabled.
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public class Behaviour : Component
    {
        public Behaviour()
        {
        }

        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
