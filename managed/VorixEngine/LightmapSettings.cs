// The level's lightmaps, indexed by the renderers' lightmap index, and the lightmaps mode.
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public sealed class LightmapSettings
    {
        public LightmapSettings()
        {
        }

        // A copy both ways; a null array or element is refused.
        public static extern LightmapData[] lightmaps
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int lightmapsMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
