// The control-ID list of one script's GUI passes. The engine creates one per script behaviour
// and keeps it; its first field holds the address of the behaviour's native GUI state.
using System;

namespace VorixEngine
{
    internal sealed class IDList
    {
        internal IntPtr m_Ptr;

        internal IDList(IntPtr record)
        {
            m_Ptr = record;
        }
    }
}
