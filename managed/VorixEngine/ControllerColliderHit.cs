// What "OnControllerColliderHit" carries: the controller, the collider it ran into, the
// contact point and normal, and the direction and length of the move. Setting push asks the
// controller to push the touched body. The engine makes it without running the constructor.
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public class ControllerColliderHit
    {
#pragma warning disable 649
        CharacterController m_Controller;
        Collider m_Collider;
        Vector3 m_Point;
        Vector3 m_Normal;
        Vector3 m_MoveDirection;
        float m_MoveLength;
        bool m_Push;
#pragma warning restore 649

        public ControllerColliderHit()
        {
        }

        public CharacterController controller { get { return m_Controller; } }
        public Collider collider { get { return m_Collider; } }
        public Rigidbody rigidbody { get { return m_Collider.attachedRigidbody; } }
        public GameObject gameObject { get { return m_Collider.gameObject; } }
        public Transform transform { get { return m_Collider.transform; } }
        public Vector3 point { get { return m_Point; } }
        public Vector3 normal { get { return m_Normal; } }
        public Vector3 moveDirection { get { return m_MoveDirection; } }
        public float moveLength { get { return m_MoveLength; } }

        public bool push
        {
            get { return m_Push; }
            set { m_Push = value; }
        }
    }
}
