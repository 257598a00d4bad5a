// The quality levels: the current level (0 fastest to 5 fantastic) and the settings of the
// current level, the texture limits and the frames the device may queue ahead.
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public sealed class QualitySettings
    {
        public QualitySettings()
        {
        }

        // Clamped to 0..5; a change of anti-aliasing or vertical sync also resets the screen.
        public static extern int currentLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // One level up, without resetting the screen.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void IncreaseLevel();

        // One level down, without resetting the screen.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DecreaseLevel();

        public static extern int pixelLightCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // 1, 2 or 4.
        public static extern int shadowCascades
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern float shadowDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // 0 full resolution, each step halves the textures.
        public static extern int masterTextureLimit
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int anisotropicFiltering
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool softVegetation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // At most 10; -1 leaves it to the driver.
        public static extern int maxQueuedFrames
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
