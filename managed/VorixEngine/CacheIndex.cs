// One cache of the download cache as the engine lists it; filled by native code field by field.
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct CacheIndex
    {
        // The cache's folder name.
        public string name;
        // Bytes its files take.
        public int size;
        // Seconds since 1970-01-01 UTC after which the cache is deleted.
        public int expiryTime;
    }
}
