// What a script yields to wait: the base of the wait instructions, the waits for time, the
// next fixed step and the end of the frame, and a running coroutine.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public class YieldInstruction
    {
    }

    [StructLayout(LayoutKind.Sequential)]
    public sealed class WaitForSeconds : YieldInstruction
    {
        // Read by the engine as the first field.
        internal float m_Seconds;

        public WaitForSeconds(float seconds)
        {
            m_Seconds = seconds;
        }
    }

    public sealed class WaitForFixedUpdate : YieldInstruction
    {
    }

    public sealed class WaitForEndOfFrame : YieldInstruction
    {
    }

    [StructLayout(LayoutKind.Sequential)]
    public sealed class Coroutine : YieldInstruction
    {
        // The native coroutine record, written by the engine.
#pragma warning disable 649
        internal IntPtr m_Ptr;
#pragma warning restore 649

        private Coroutine()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void ReleaseCoroutine(IntPtr ptr);

        ~Coroutine()
        {
            ReleaseCoroutine(m_Ptr);
        }
    }
}
