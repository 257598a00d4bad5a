// A script that downloads: a coroutine that waits on a download, and reads of a download
// before it finished and after it was disposed.
using System;
using System.Collections;
using System.Text;
using VorixEngine;

namespace VorixTests
{
    public class DownloadProbe : MonoBehaviour
    {
        WWW download;

        public void Fetch(string url)
        {
            StartCoroutine(WaitFor(url));
        }

        IEnumerator WaitFor(string url)
        {
            download = new WWW(url);
            Journal.Add("waiting " + download.bytes.Length);
            yield return download;
            Journal.Add("done " + download.isDone + " " + download.size + " " + Encoding.ASCII.GetString(download.bytes));
        }

        public string Post(string url)
        {
            Hashtable headers = new Hashtable();
            headers["X-Tank"] = "reef";
            download = new WWW(url, Encoding.ASCII.GetBytes("fish"), headers);
            return download.url;
        }

        public string DisposeAndRead()
        {
            download.Dispose();
            string size;
            try
            {
                size = download.size.ToString();
            }
            catch (NullReferenceException e)
            {
                size = e.Message;
            }
            return download.error + "|" + size;
        }
    }
}
