// A note for a script field, kept with the field for tools that show it.
using System;

namespace VorixEngine
{
    [AttributeUsage(AttributeTargets.Field)]
    public sealed class ScriptTooltipAttribute : Attribute
    {
        private readonly string m_Text;

        public ScriptTooltipAttribute(string text)
        {
            m_Text = text;
        }

        public string text
        {
            get { return m_Text; }
        }
    }
}
