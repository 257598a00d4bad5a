// An ordering number for a script class, kept with the class for tools that sort scripts.
using System;

namespace VorixEngine
{
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class ScriptOrderAttribute : Attribute
    {
        private readonly int m_Order;

        public ScriptOrderAttribute(int order)
        {
            m_Order = order;
        }

        public int order
        {
            get { return m_Order; }
        }
    }
}
