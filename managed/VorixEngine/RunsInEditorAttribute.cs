// Marks a script class whose instances may run in the editor.
using System;

namespace VorixEngine
{
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class RunsInEditorAttribute : Attribute
    {
        public RunsInEditorAttribute()
        {
        }
    }
}
