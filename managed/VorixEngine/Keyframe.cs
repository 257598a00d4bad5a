// One key of an animation curve: time, value and the slopes on both sides. Native code reads
// and writes the four floats in this order.
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Keyframe
    {
        float m_Time;
        float m_Value;
        float m_InSlope;
        float m_OutSlope;

        public Keyframe(float time, float value)
        {
            m_Time = time;
            m_Value = value;
            m_InSlope = 0;
            m_OutSlope = 0;
        }

        public Keyframe(float time, float value, float inSlope, float outSlope)
        {
            m_Time = time;
            m_Value = value;
            m_InSlope = inSlope;
            m_OutSlope = outSlope;
        }

        public float time
        {
            get { return m_Time; }
            set { m_Time = value; }
        }

        public float value
        {
            get { return m_Value; }
            set { m_Value = value; }
        }

        public float inSlope
        {
            get { return m_InSlope; }
            set { m_InSlope = value; }
        }

        public float outSlope
        {
            get { return m_OutSlope; }
            set { m_OutSlope = value; }
        }

        // Kept for scripts that set it; keys have no tangent mode here.
        public int reservedMode
        {
            get { return 0; }
            set { }
        }
    }
}
