// Marks a non-public script field that is stored with the script's other fields.
using System;

namespace VorixEngine
{
    [AttributeUsage(AttributeTargets.Field)]
    public sealed class SerializeField : Attribute
    {
    }
}
