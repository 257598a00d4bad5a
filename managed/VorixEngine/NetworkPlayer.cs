// A player of a network game by its index: the server is 0, -1 is no player.
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public struct NetworkPlayer
    {
        internal int index;

        public NetworkPlayer(string ip, int port)
        {
            Debug.LogError("A NetworkPlayer cannot be made from an address and a port.");
            index = 0;
        }

        internal NetworkPlayer(int playerIndex)
        {
            index = playerIndex;
        }

        public string ipAddress
        {
            get { return index == Internal_GetPlayerIndex() ? Internal_GetLocalIP() : Internal_GetIPAddress(index); }
        }

        public int port
        {
            get { return index == Internal_GetPlayerIndex() ? Internal_GetLocalPort() : Internal_GetPort(index); }
        }

        public string guid
        {
            get { return index == Internal_GetPlayerIndex() ? Internal_GetLocalGUID() : Internal_GetGUID(index); }
        }

        public string externalIP
        {
            get { return Internal_GetExternalIP(); }
        }

        public int externalPort
        {
            get { return Internal_GetExternalPort(); }
        }

        public static NetworkPlayer unassigned
        {
            get { return new NetworkPlayer(-1); }
        }

        public override string ToString()
        {
            return index.ToString();
        }

        public override int GetHashCode()
        {
            return index.GetHashCode();
        }

        public override bool Equals(object other)
        {
            return other is NetworkPlayer && ((NetworkPlayer)other).index == index;
        }

        public static bool operator ==(NetworkPlayer lhs, NetworkPlayer rhs)
        {
            return lhs.index == rhs.index;
        }

        public static bool operator !=(NetworkPlayer lhs, NetworkPlayer rhs)
        {
            return lhs.index != rhs.index;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern string Internal_GetIPAddress(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetPort(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern string Internal_GetExternalIP();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetExternalPort();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetLocalPort();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern string Internal_GetLocalIP();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int Internal_GetPlayerIndex();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern string Internal_GetGUID(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern string Internal_GetLocalGUID();
    }
}
