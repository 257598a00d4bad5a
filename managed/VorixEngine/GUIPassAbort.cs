// Thrown to leave a GUI pass early; the pass ends quietly instead of reporting an error.
using System;

namespace VorixEngine
{
    public sealed class GUIPassAbort : Exception
    {
    }
}
