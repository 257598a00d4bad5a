// Script-side holder for the unused-asset tests: an asset kept in a static field stays loaded.
using VorixEngine;

namespace VorixTests
{
    public static class UnloadProbes
    {
        static Object s_Held;

        public static bool IsHolding
        {
            get { return s_Held != null; }
        }

        public static void Hold(Object asset)
        {
            s_Held = asset;
        }

        public static void Release()
        {
            s_Held = null;
        }
    }
}
