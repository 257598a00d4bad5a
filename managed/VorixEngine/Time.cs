// The clocks of the frame and of the fixed step, read from and set on the engine's time
// manager.
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public class Time
    {
        public Time()
        {
        }

        // Seconds since the start of the game at the beginning of this frame.
        public static extern float time { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern float timeSinceLevelLoad { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Seconds the last frame took, scaled by the time scale.
        public static extern float deltaTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern float fixedTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern float fixedDeltaTime
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern float maximumDeltaTime
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern float smoothDeltaTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern float timeScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int frameCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern int renderedFrameCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Real seconds since start-up, not affected by the time scale or pauses.
        public static extern float realtimeSinceStartup { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern int captureFramerate
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
