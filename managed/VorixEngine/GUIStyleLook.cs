// The look of a GUI style in one interaction state: the background image and the text colour.
// A change tells the owning style, which pushes its settings into its native record.
using System;
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyleLook
    {
        [SerializeField]
        Texture2D m_Background;
        [SerializeField]
        Color m_TextTint = new Color(0, 0, 0, 1);
        [NonSerialized]
        internal GUIStyle owner;

        public GUIStyleLook()
        {
        }

        public Texture2D background
        {
            get { return m_Background; }
            set
            {
                m_Background = value;
                NotifyOwner();
            }
        }

        public Color textTint
        {
            get { return m_TextTint; }
            set
            {
                m_TextTint = value;
                NotifyOwner();
            }
        }

        public void CopyFrom(GUIStyleLook other)
        {
            m_Background = other.m_Background;
            m_TextTint = other.m_TextTint;
            NotifyOwner();
        }

        void NotifyOwner()
        {
            if (owner != null)
                owner.Apply();
        }
    }
}
