// The ad banner holder for its tests: a holder with its three flags, whether its object is
// still there, and the delivery of a message the plug-in layer sent.
using VorixEngine;

namespace GameTests
{
    public static class BannerProbes
    {
        const string kHolderName = "banner holder";

        // "bannerFlag rotateWithDevice keepAcrossScenes" as 0/1; the holder starts at the next frame.
        public static string Hold(string setting)
        {
            int[] flags = ProbeText.Ints(setting.Replace(' ', ','));
            AdBannerHolder holder =
                (AdBannerHolder)new GameObject(kHolderName).AddComponent(typeof(AdBannerHolder));
            holder.bannerFlag = flags[0] != 0;
            holder.rotateWithDevice = flags[1] != 0;
            holder.keepAcrossScenes = flags[2] != 0;
            return "";
        }

        public static string HolderAlive()
        {
            return ProbeText.Of(GameObject.Find(kHolderName) != null);
        }

        // "object|method|argument", as the plug-in layer queued it.
        public static string Deliver(string message)
        {
            string[] parts = message.Split('|');
            GameObject.Find(parts[0]).SendMessage(parts[1], parts[2]);
            return "";
        }
    }
}
