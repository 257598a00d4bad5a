// The angle limits of a hinge: each end with its bounce; the two hardness values travel with
// the struct to the kit but have no accessors.
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct JointLimits
    {
        float m_Min;
        float m_MinBounce;
#pragma warning disable 169, 649
        float m_MinHardness;
#pragma warning restore 169, 649
        float m_Max;
        float m_MaxBounce;
#pragma warning disable 169, 649
        float m_MaxHardness;
#pragma warning restore 169, 649

        public float min { get { return m_Min; } set { m_Min = value; } }
        public float minBounce { get { return m_MinBounce; } set { m_MinBounce = value; } }
        public float max { get { return m_Max; } set { m_Max = value; } }
        public float maxBounce { get { return m_MaxBounce; } set { m_MaxBounce = value; } }
    }
}
