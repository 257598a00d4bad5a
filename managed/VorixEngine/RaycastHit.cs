// The result of a ray cast or sweep: impact point and normal, hit triangle, distance, the
// barycentric weights of the impact and the collider hit. Native queries fill it field by field.
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct RaycastHit
    {
        Vector3 m_Point;
        Vector3 m_Normal;
        int m_FaceID;
        float m_Distance;
        // The weights (u, v) of the triangle's second and third vertices.
        Vector2 m_UV;
        Collider m_Collider;

        public Vector3 point { get { return m_Point; } set { m_Point = value; } }
        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
        public float distance { get { return m_Distance; } set { m_Distance = value; } }

        // The three vertex weights in vertex order; the first vertex weighs 1 - u - v.
        public Vector3 barycentricCoordinate
        {
            get { return new Vector3(1f - (m_UV.x + m_UV.y), m_UV.x, m_UV.y); }
            set { m_UV = new Vector2(value.y, value.z); }
        }

        public int triangleIndex { get { return m_FaceID; } }

        // The texture coordinates at the impact on a mesh collider; (0, 0) on other colliders.
        public Vector2 textureCoord
        {
            get { return CalculateRaycastTexCoord(m_Collider, m_UV, m_Point, m_FaceID, 0); }
        }

        public Vector2 textureCoord2
        {
            get { return CalculateRaycastTexCoord(m_Collider, m_UV, m_Point, m_FaceID, 1); }
        }

        public Vector2 legacyTextureCoord2
        {
            get { return CalculateRaycastTexCoord(m_Collider, m_UV, m_Point, m_FaceID, 1); }
        }

        public Collider collider { get { return m_Collider; } }

        public Rigidbody rigidbody
        {
            get { return m_Collider != null ? m_Collider.attachedRigidbody : null; }
        }

        // The rigid body's transform when the collider is carried by one, else the collider's.
        public Transform transform
        {
            get
            {
                Rigidbody body = rigidbody;
                if (body != null)
                    return body.transform;
                if (m_Collider != null)
                    return m_Collider.transform;
                return null;
            }
        }

        private static Vector2 CalculateRaycastTexCoord(Collider col, Vector2 uv, Vector3 point, int face, int index)
        {
            return INTERNAL_CALL_CalculateRaycastTexCoord(col, ref uv, ref point, face, index);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Vector2 INTERNAL_CALL_CalculateRaycastTexCoord(Collider col, ref Vector2 uv,
                                                                             ref Vector3 point, int face, int index);
    }
}
