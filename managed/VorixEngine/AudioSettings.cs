// The audio output's settings: the driver's capabilities, the speaker mode (setting it rebuilds
// the audio system) and the output sample rate.
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public class AudioSettings
    {
        public AudioSettings()
        {
        }

        public static extern int driverCaps
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern AudioSpeakerMode speakerMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int outputSampleRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
