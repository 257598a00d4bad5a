// The attribute queries the engine makes about script classes: the components a script
// requires and whether it may run in the editor.
using System;
using System.Collections;

namespace VorixEngine
{
    internal class AttributeHelperEngine
    {
        public AttributeHelperEngine()
        {
        }

        // The required types of the class and its bases up to MonoBehaviour, the derived class's
        // first; null when none lists any. A direct MonoBehaviour subclass with one attribute gets
        // that attribute's three entries as they are, nulls included.
        public static Type[] GetRequiredComponents(Type klass)
        {
            ArrayList list = null;
            for (Type t = klass; t != null && t != typeof(MonoBehaviour); t = t.BaseType)
            {
                object[] attrs = t.GetCustomAttributes(typeof(RequiredComponentsAttribute), false);
                foreach (RequiredComponentsAttribute a in attrs)
                {
                    if (list == null && attrs.Length == 1 && t.BaseType == typeof(MonoBehaviour))
                        return new Type[] { a.requiredType0, a.requiredType1, a.requiredType2 };
                    if (list == null)
                        list = new ArrayList();
                    if (a.requiredType0 != null)
                        list.Add(a.requiredType0);
                    if (a.requiredType1 != null)
                        list.Add(a.requiredType1);
                    if (a.requiredType2 != null)
                        list.Add(a.requiredType2);
                }
            }
            return list != null ? (Type[])list.ToArray(typeof(Type)) : null;
        }

        public static bool CheckIsEditorScript(Type klass)
        {
            for (Type t = klass; t != null && t != typeof(MonoBehaviour); t = t.BaseType)
            {
                if (t.GetCustomAttributes(typeof(RunsInEditorAttribute), false).Length > 0)
                    return true;
            }
            return false;
        }
    }
}
