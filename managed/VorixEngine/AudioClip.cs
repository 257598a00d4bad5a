// An audio clip: sound data that sources play. Length in seconds, samples per channel,
// channel count, frequency, and whether a streamed clip can start.
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public class AudioClip : Object
    {
        public AudioClip()
        {
        }

        public extern float length
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int samples
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int channels
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int frequency
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool isReadyToPlay
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
