// Scripts for the networking tests: RPC methods that note what reached them, senders that
// call them through the network view, and a script that serializes its own state.
using VorixEngine;

namespace VorixTests
{
    public class RPCProbe : MonoBehaviour
    {
        string received = "";

        NetworkView View()
        {
            // The component getter and the game object getter find the same view.
            return networkView == gameObject.networkView ? networkView : null;
        }

        [RPC]
        void Everything(int i, float f, string s, Vector3 v, Quaternion q, NetworkViewID id, bool b,
                        NetworkMessageInfo info)
        {
            received += "Everything:" + i + "," + f + "," + s + "," + v.x + "/" + v.y + "/" + v.z + "," + q.w + "," +
                        (id == View().viewID) + "," + b + ",from " + info.sender + ";";
        }

        [RPC]
        void Ping(int value, NetworkMessageInfo info)
        {
            received += "Ping:" + value + ",from " + info.sender + ";";
        }

        [RPC]
        void Bytes(byte[] data)
        {
            received += "Bytes:" + data.Length + ";";
        }

        void NotMarked(int value)
        {
            received += "NotMarked;";
        }

        public string Received()
        {
            string text = received;
            received = "";
            return text;
        }

        public void SendEverything(int mode)
        {
            View().RPC("Everything", (RPCMode)mode, 7, 2.5f, "coral", new Vector3(1, 2, 3), new Quaternion(0, 0, 0, 1),
                       View().viewID, true);
        }

        public void SendPing(int mode, int value)
        {
            View().RPC("Ping", (RPCMode)mode, value);
        }

        public void SendPingTo(int player, int value)
        {
            View().RPC("Ping", PlayerOf(player), value);
        }

        // A player by its index; scripts normally get players from the network.
        static NetworkPlayer PlayerOf(int index)
        {
            object boxed = NetworkPlayer.unassigned;
            typeof(NetworkPlayer)
                .GetField("index", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance)
                .SetValue(boxed, index);
            return (NetworkPlayer)boxed;
        }

        // Calls the scripts refuse before anything is sent.
        public void SendMistakes()
        {
            View().RPC("Ping", RPCMode.Others, 1, 2);
            View().RPC("Ping", RPCMode.Others);
            View().RPC("Ping", RPCMode.Others, "one");
            View().RPC("NotMarked", RPCMode.Others, 1);
            View().RPC("Missing", RPCMode.Others, 1);
        }

        public void SendBytes(int length)
        {
            View().RPC("Bytes", RPCMode.Others, new byte[length]);
        }
    }

    public class StateProbe : MonoBehaviour
    {
        int health;
        Vector3 spot;
        string label = "";
        bool alive;

        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
        {
            stream.Serialize(ref health);
            stream.Serialize(ref spot);
            stream.Serialize(ref label);
            stream.Serialize(ref alive);
        }

        public void Set(int value)
        {
            health = value;
            spot = new Vector3(value, 0, 0);
            label = "hp" + value;
            alive = value > 0;
        }

        public string State()
        {
            return health + "," + spot.x + "," + label + "," + alive;
        }
    }
}
