// Scripts for the master-server tests: the settings of MasterServer and of the NAT, proxy
// and tester endpoints, and the host list as scripts read it.
using VorixEngine;

namespace VorixTests
{
    public static class MasterServerProbes
    {
        public static void RequestHosts(string address, int port)
        {
            MasterServer.ipAddress = address;
            MasterServer.port = port;
            MasterServer.RequestHostList("fish");
        }

        // One line per host: "name type players/limit ips port password nat comment guid".
        public static string HostList()
        {
            string text = "";
            foreach (HostData host in MasterServer.PollHostList())
            {
                text += host.gameName + " " + host.gameType + " " + host.connectedPlayers + "/" + host.playerLimit +
                    " " + string.Join(",", host.ip) + " " + host.port + " " + host.passwordProtected + " " +
                    host.useNat + " " + host.comment + " " + host.guid + ";";
            }
            return text;
        }

        public static string ClearAndCount()
        {
            MasterServer.ClearHostList();
            return MasterServer.PollHostList().Length.ToString();
        }

        public static string Settings()
        {
            MasterServer.updateRate = 3;
            MasterServer.dedicatedServer = true;
            Network.natFacilitatorIP = "localhost:5000";
            Network.natFacilitatorPort = 5001;
            Network.connectionTesterIP = "127.0.0.2";
            Network.connectionTesterPort = 6000;
            Network.proxyIP = "127.0.0.3:7000";
            Network.proxyPassword = "pw";
            Network.useProxy = true;
            Network.useNat = true;
            return MasterServer.updateRate + " " + MasterServer.dedicatedServer + " " + Network.natFacilitatorIP + " " +
                Network.natFacilitatorPort + " " + Network.connectionTesterIP + ":" + Network.connectionTesterPort +
                " " + Network.proxyIP + ":" + Network.proxyPort + " " + Network.proxyPassword + " " +
                Network.useProxy + " " + Network.useNat;
        }

        // A host whose GUID is set and that uses NAT is reached through the facilitator.
        public static string ConnectToNatHost(string facilitator)
        {
            Network.natFacilitatorIP = facilitator;
            HostData host = new HostData();
            host.guid = "42";
            host.useNat = true;
            host.ip = new string[] { "127.0.0.1" };
            host.port = 1;
            return Network.Connect(host).ToString();
        }
    }
}
