// A camera's own skybox material, drawn in place of the level's.
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public sealed class Skybox : Behaviour
    {
        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
