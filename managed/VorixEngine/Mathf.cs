// Scalar math helpers of the script API; two are computed natively.
using System;
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public static class Mathf
    {
        public const float PI = 3.14159274f;
        public const float Deg2Rad = PI * 2f / 360f;
        public const float Rad2Deg = 1f / Deg2Rad;

        // Gradient noise in the plane, about 0 to 1.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float PerlinNoise(float x, float y);

        // The nearest power of two; a tie gives the larger one; at most 2^30; 0 for 0 and below.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ClosestPowerOfTwo(int value);

        public static float Clamp01(float value)
        {
            return value < 0f ? 0f : (value > 1f ? 1f : value);
        }

        public static float Abs(float value)
        {
            return Math.Abs(value);
        }
    }
}
