// Every expando, found by its object's identity. Each operation holds the list's lock for its
// whole run, so scripts on several threads may use expandos; the expandos of collected objects
// go at the next lookup.
using System.Collections.Generic;

namespace VorixScript.Lang
{
    public static class ExpandoRegistry
    {
        static List<Expando> s_Expandos;

        static ExpandoRegistry()
        {
            s_Expandos = new List<Expando>();
        }

        public static Expando FindExpando(object target)
        {
            lock (s_Expandos)
            {
                RemoveDead();
                ExpandoPredicate belongsToTarget = new TargetTest(target).Matches;
                return s_Expandos.Find(expando => belongsToTarget(expando));
            }
        }

        public static Expando FindOrCreateExpando(object target)
        {
            lock (s_Expandos)
            {
                Expando expando = FindExpando(target);
                if (expando == null)
                {
                    expando = new Expando(target);
                    s_Expandos.Add(expando);
                }
                return expando;
            }
        }

        public static object GetExpandoMember(object target, string name)
        {
            lock (s_Expandos)
            {
                Expando expando = FindExpando(target);
                return expando == null ? null : expando.GetMember(name);
            }
        }

        public static object SetExpandoMember(object target, string name, object value)
        {
            lock (s_Expandos)
            {
                FindOrCreateExpando(target).SetMember(name, value);
                return value;
            }
        }

        public static void RemoveDead()
        {
            lock (s_Expandos)
            {
                ExpandoPredicate isDead = DeadTest.Matches;
                s_Expandos.RemoveAll(expando => isDead(expando));
            }
        }

        public static int ExpandoCount()
        {
            lock (s_Expandos)
            {
                RemoveDead();
                return s_Expandos.Count;
            }
        }

        // Whether an expando's object has been collected.
        static class DeadTest
        {
            public static bool Matches(Expando expando)
            {
                return !expando.IsTargetAlive;
            }
        }

        // Whether an expando belongs to the object sought (reference identity).
        sealed class TargetTest
        {
            readonly object m_Target;

            public TargetTest(object target)
            {
                m_Target = target;
            }

            public bool Matches(Expando expando)
            {
                return ReferenceEquals(expando.Target, m_Target);
            }
        }
    }
}
