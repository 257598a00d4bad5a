// Names up to three component types that a script needs on its game object; they are added
// with the script when missing, and cannot be removed while the script depends on them.
using System;

namespace VorixEngine
{
    [AttributeUsage(AttributeTargets.Class, AllowMultiple = true)]
    public sealed class RequiredComponentsAttribute : Attribute
    {
        public Type requiredType0;
        public Type requiredType1;
        public Type requiredType2;

        public RequiredComponentsAttribute(Type requiredComponent)
        {
            requiredType0 = requiredComponent;
        }

        public RequiredComponentsAttribute(Type requiredComponent, Type requiredComponent2)
        {
            requiredType0 = requiredComponent;
            requiredType1 = requiredComponent2;
        }

        public RequiredComponentsAttribute(Type requiredComponent, Type requiredComponent2, Type requiredComponent3)
        {
            requiredType0 = requiredComponent;
            requiredType1 = requiredComponent2;
            requiredType2 = requiredComponent3;
        }
    }
}
