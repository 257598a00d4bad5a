// Marks a script field that editors do not show; it is stored as before.
using System;

namespace VorixEngine
{
    [AttributeUsage(AttributeTargets.Field)]
    public sealed class HideInInspector : Attribute
    {
    }
}
