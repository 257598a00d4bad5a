// A joint motor: the target speed, the force it may use, and whether it lets the joint spin
// freely instead of braking. The free-spin byte is followed by three padding bytes that
// native code reads as part of a 32-bit 0 or 1, so nothing writes them.
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct JointMotor
    {
        float m_TargetVelocity;
        float m_Force;
        byte m_FreeSpin;

        public float targetVelocity { get { return m_TargetVelocity; } set { m_TargetVelocity = value; } }
        public float force { get { return m_Force; } set { m_Force = value; } }
        public bool freeSpin { get { return m_FreeSpin != 0; } set { m_FreeSpin = (byte)(value ? 1 : 0); } }
    }
}
