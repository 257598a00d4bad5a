// Probes of the download cache and the log writer as scripts reach them.
using System;
using System.IO;
using VorixEngine;

namespace VorixTests
{
    public static class CachingProbes
    {
        // The delay read back after setting it.
        public static string SetExpirationDelay(int seconds)
        {
            Caching.expirationDelay = seconds;
            return Caching.expirationDelay.ToString();
        }

        // "name:size:expiryTime" of every cache, in the order listed.
        public static string Index()
        {
            CacheIndex[] caches = Caching.index;
            string[] parts = new string[caches.Length];
            for (int i = 0; i < caches.Length; ++i)
                parts[i] = caches[i].name + ":" + caches[i].size + ":" + caches[i].expiryTime;
            return string.Join(",", parts);
        }

        public static string CleanNamedCache(string name)
        {
            return Caching.CleanNamedCache(name).ToString();
        }

        public static string CleanCache()
        {
            return Caching.CleanCache().ToString();
        }

        public static string Space()
        {
            return Caching.spaceUsed + "/" + Caching.spaceAvailable;
        }

        public static string EntryQueries(string url)
        {
            return Caching.GetVersionFromCache(url) + "," + Caching.DeleteFromCache(url);
        }

        public static string ToggleEnabled()
        {
            bool before = Caching.enabled;
            Caching.enabled = !before;
            string text = before + "," + Caching.enabled;
            Caching.enabled = before;
            return text;
        }

        public static string WriteToLog(string text)
        {
            VorixLogWriter.WriteStringToVorixLog(text);
            return "";
        }

        // Console output through the writer, then the previous console output again.
        public static string WriteThroughConsole(string text)
        {
            TextWriter previous = Console.Out;
            VorixLogWriter.Init();
            Console.Write('<');
            Console.Write(text);
            Console.WriteLine(">");
            Console.SetOut(previous);
            return "";
        }
    }
}
