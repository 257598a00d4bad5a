// The content downloader for its tests: a downloader pointed at the test's server, and what
// it has done so far.
using VorixEngine;

namespace GameTests
{
    public static class DownloadProbes
    {
        static ContentDownloader s_Downloader;
        static int s_ObjectsAtStart;

        static int ObjectCount()
        {
            return FindAll().Length;
        }

        static Object[] FindAll()
        {
            return Object.FindObjectsOfType(typeof(GameObject));
        }

        // The downloader starts at the next frame.
        public static string Place(string address)
        {
            ContentDownloader.contentAddress = address;
            s_Downloader = (ContentDownloader)new GameObject("downloader").AddComponent(typeof(ContentDownloader));
            s_ObjectsAtStart = ObjectCount();
            return "";
        }

        // "reachable started objectsAdded".
        public static string State()
        {
            return ProbeText.Of(s_Downloader.reachable) + " " + ProbeText.Of(s_Downloader.started) + " " +
                   (ObjectCount() - s_ObjectsAtStart);
        }
    }
}
