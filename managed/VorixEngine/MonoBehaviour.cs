// The base class of script components.
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public class MonoBehaviour : Behaviour
    {
        // Binds nothing: a script component's managed object is made by the engine.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern MonoBehaviour();
    }
}
