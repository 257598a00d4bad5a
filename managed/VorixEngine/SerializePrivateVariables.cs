// Marks a class whose non-public fields are all stored, as if each carried SerializeField.
using System;

namespace VorixEngine
{
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class SerializePrivateVariables : Attribute
    {
    }
}
