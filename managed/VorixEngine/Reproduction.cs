// Reproduction capture of internal development builds; the player refuses it.
using System.Runtime.CompilerServices;

namespace VorixEngineInternal
{
    public sealed class Reproduction
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CaptureScreenshot();
    }
}
