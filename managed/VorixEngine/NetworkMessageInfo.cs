// What a remote procedure call or a state serialization learns about its message: the
// sender's time in seconds, the sending player and the network view.
namespace VorixEngine
{
    public struct NetworkMessageInfo
    {
        // Filled by the networking subsystem.
#pragma warning disable 649
        double m_TimeStamp;
        NetworkPlayer m_Sender;
        NetworkViewID m_ViewID;
#pragma warning restore 649

        public double timestamp
        {
            get { return m_TimeStamp; }
        }

        public NetworkPlayer sender
        {
            get { return m_Sender; }
        }

        public NetworkView networkView
        {
            get { return NetworkView.Find(m_ViewID); }
        }
    }
}
