// The script profiler's interface; the player has no profiler, so it reports itself unsupported.
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public sealed class Profiler
    {
        public static extern bool supported { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string logFile
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginSample(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndSample();
    }
}
