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
            PlayerPrefs.SetString(ContentDownloader.kContentAddressKey, address);
            return AddDownloader();
        }

        // A downloader on the default address, as a player who set none has it.
        public static string PlaceWithoutAddress()
        {
            PlayerPrefs.DeleteKey(ContentDownloader.kContentAddressKey);
            return AddDownloader();
        }

        static string AddDownloader()
        {
            s_Downloader = (ContentDownloader)new GameObject("downloader").AddComponent(typeof(ContentDownloader));
            s_ObjectsAtStart = ObjectCount();
            return "";
        }

        // The number of game objects of that name.
        public static string Named(string name)
        {
            int count = 0;
            foreach (Object found in FindAll())
            {
                if (found.name == name)
                    ++count;
            }
            return count.ToString();
        }

        // Takes the downloader away again, for the next one of a test.
        public static string Remove()
        {
            Object.DestroyImmediate(s_Downloader.gameObject);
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
