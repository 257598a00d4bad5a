// What a collision message carries: the other party's rigid body and collider, the relative
// velocity (the other party's minus the receiver's) and the contact points. The engine makes
// it without running the constructor and fills the fields.
using System.Collections;
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public class Collision : IEnumerable
    {
#pragma warning disable 649
        Vector3 m_RelativeVelocity;
        Rigidbody m_Rigidbody;
        Collider m_Collider;
        ContactPoint[] m_Contacts;
#pragma warning restore 649

        public Collision()
        {
        }

        public Vector3 relativeVelocity { get { return m_RelativeVelocity; } }
        public Rigidbody rigidbody { get { return m_Rigidbody; } }
        public Collider collider { get { return m_Collider; } }
        public ContactPoint[] contacts { get { return m_Contacts; } }

        public Transform transform
        {
            get { return m_Rigidbody != null ? m_Rigidbody.transform : m_Collider.transform; }
        }

        public GameObject gameObject
        {
            get { return m_Rigidbody != null ? m_Rigidbody.gameObject : m_Collider.gameObject; }
        }

        public IEnumerator GetEnumerator()
        {
            return m_Contacts.GetEnumerator();
        }

        public Vector3 legacyImpactForce { get { return m_RelativeVelocity; } }
        public Vector3 legacyFrictionForce { get { return Vector3.zero; } }

        public Component legacyOther
        {
            get
            {
                if (m_Rigidbody != null)
                    return m_Rigidbody;
                return m_Collider;
            }
        }
    }
}
