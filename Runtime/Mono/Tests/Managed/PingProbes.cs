// Scripts for the ping tests: pings started from scripts and read back later.
using VorixEngine;

namespace VorixTests
{
    public static class PingProbes
    {
        static Ping ping;

        public static void StartPing(string address)
        {
            ping = new Ping(address);
        }

        // "public local" addresses of this device, as scripts see them.
        public static string Addresses()
        {
            return Network.HavePublicAddress() + " " + Network.player.ipAddress;
        }

        // "done time ip" of the last ping.
        public static string PingState()
        {
            return ping.isDone + " " + (ping.time >= 0 ? "answered" : "unanswered") + " " + ping.ip;
        }
    }
}
