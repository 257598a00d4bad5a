// Four edge offsets in pixels, used as a GUI style's border, padding, margin and overflow. A
// change tells the owning style, which pushes its settings into its native record.
using System;
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIEdgeOffsets
    {
        [SerializeField]
        int m_Left;
        [SerializeField]
        int m_Right;
        [SerializeField]
        int m_Top;
        [SerializeField]
        int m_Bottom;
        [NonSerialized]
        internal GUIStyle owner;

        public GUIEdgeOffsets()
        {
        }

        public GUIEdgeOffsets(int left, int right, int top, int bottom)
        {
            m_Left = left;
            m_Right = right;
            m_Top = top;
            m_Bottom = bottom;
        }

        public int left
        {
            get { return m_Left; }
            set
            {
                m_Left = value;
                NotifyOwner();
            }
        }

        public int right
        {
            get { return m_Right; }
            set
            {
                m_Right = value;
                NotifyOwner();
            }
        }

        public int top
        {
            get { return m_Top; }
            set
            {
                m_Top = value;
                NotifyOwner();
            }
        }

        public int bottom
        {
            get { return m_Bottom; }
            set
            {
                m_Bottom = value;
                NotifyOwner();
            }
        }

        public int horizontal
        {
            get { return m_Left + m_Right; }
        }

        public int vertical
        {
            get { return m_Top + m_Bottom; }
        }

        // The rectangle grown by the offsets.
        public Rect Add(Rect rect)
        {
            return new Rect(rect.x - m_Left, rect.y - m_Top, rect.width + m_Left + m_Right, rect.height + m_Top + m_Bottom);
        }

        // The rectangle shrunk by the offsets; nothing clamps a negative size.
        public Rect Remove(Rect rect)
        {
            return new Rect(rect.x + m_Left, rect.y + m_Top, rect.width - m_Left - m_Right, rect.height - m_Top - m_Bottom);
        }

        public void CopyFrom(GUIEdgeOffsets other)
        {
            m_Left = other.m_Left;
            m_Right = other.m_Right;
            m_Top = other.m_Top;
            m_Bottom = other.m_Bottom;
            NotifyOwner();
        }

        public override string ToString()
        {
            return string.Format("GUIEdgeOffsets (l:{0} r:{1} t:{2} b:{3})", m_Left, m_Right, m_Top, m_Bottom);
        }

        void NotifyOwner()
        {
            if (owner != null)
                owner.Apply();
        }
    }
}
