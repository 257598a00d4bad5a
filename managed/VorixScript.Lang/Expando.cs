// The dynamic members of one object. The object is held weakly, so an expando never keeps it
// alive.
using System;
using System.Collections.Generic;

namespace VorixScript.Lang
{
    public class Expando
    {
        WeakReference m_Target;
        Dictionary<string, object> m_Members;

        public Expando(object target)
        {
            m_Target = new WeakReference(target);
            m_Members = new Dictionary<string, object>();
        }

        public bool IsTargetAlive
        {
            get { return m_Target.IsAlive; }
        }

        internal object Target
        {
            get { return m_Target.Target; }
        }

        public object GetMember(string name)
        {
            object value;
            return m_Members.TryGetValue(name, out value) ? value : null;
        }

        // Null removes the member.
        public void SetMember(string name, object value)
        {
            if (value == null)
                m_Members.Remove(name);
            else
                m_Members[name] = value;
        }
    }
}
