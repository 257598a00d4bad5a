// The scripts' handle to one download: started with a URL (and optionally a body and request
// headers), polled through isDone and progress, then read as bytes; or a cached download.
using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Threading;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;

namespace VorixEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public sealed class WWW : IDisposable
    {
        // The native download, written by the engine; null once disposed.
#pragma warning disable 649
        internal IntPtr m_Ptr;
#pragma warning restore 649

        public WWW(string url) : this(url, null, null)
        {
        }

        public WWW(string url, byte[] postData) : this(url, postData, null)
        {
        }

        public WWW(string url, byte[] postData, Hashtable headers)
        {
            InitWWW(url, postData, FlattenHeaders(headers));
        }

        // Posts the form: its headers are read before its body.
        public WWW(string url, WebForm form)
        {
            string[] headers = FlattenHeaders(form.requestHeaders);
            InitWWW(url, form.body, headers);
        }

        // A cached download of the URL at that version.
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern WWW(string url, int version);

        // Name and value of every entry, in the table's own order, as one array of pairs.
        private static string[] FlattenHeaders(IDictionary headers)
        {
            if (headers == null)
                return null;
            string[] flattened = new string[headers.Count * 2];
            int i = 0;
            IDictionaryEnumerator entries = headers.GetEnumerator();
            try
            {
                while (entries.MoveNext())
                {
                    flattened[i++] = entries.Key.ToString();
                    flattened[i++] = entries.Value.ToString();
                }
            }
            finally
            {
                IDisposable disposable = entries as IDisposable;
                if (disposable != null)
                    disposable.Dispose();
            }
            return flattened;
        }

        // Cancels a running download and releases it.
        public void Dispose()
        {
            DestroyWWW(true);
        }

        ~WWW()
        {
            DestroyWWW(false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void DestroyWWW(bool cancel);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void InitWWW(string url, byte[] postData, string[] iHeaders);

        public static string EncodeUrl(string s)
        {
            return EncodeUrl(s, Encoding.UTF8);
        }

        public static string EncodeUrl(string s, Encoding e)
        {
            if (s == null)
                return null;
            if (s.Length == 0)
                return s;
            return WebTranscoder.UrlEncode(s, e);
        }

        public static string DecodeUrl(string s)
        {
            return DecodeUrl(s, Encoding.UTF8);
        }

        // Text without escapes comes back as the same string object.
        public static string DecodeUrl(string s, Encoding e)
        {
            if (s == null)
                return null;
            if (s.IndexOf('%') < 0 && s.IndexOf('+') < 0)
                return s;
            return WebTranscoder.UrlDecode(s, e);
        }

        public static WWW LoadCached(string url, int version)
        {
            return new WWW(url, version);
        }

        // The body of the URL as text, as far as it has arrived at once.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetURL(string url);

        public extern string responseHeadersString
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Header names are stored upper-cased, so the character set is looked up by this key.
        const string kHeaderSeparator = ": ";
        const string kCharsetHeader = "CHARSET";

        // "Name: value" lines as a table of upper-cased names to values; lines without the
        // separator are skipped, and a repeated name keeps its last value.
        public static Dictionary<string, string> ParseHeaderBlock(string input)
        {
            if (input == null)
                throw new ArgumentException("input was null to ParseHeaderBlock");
            Dictionary<string, string> result = new Dictionary<string, string>();
            StringReader reader = new StringReader(input);
            string line;
            while ((line = reader.ReadLine()) != null)
            {
                int separator = line.IndexOf(kHeaderSeparator, StringComparison.Ordinal);
                if (separator == -1)
                    continue;
                string name = line.Substring(0, separator).ToUpper();
                result[name] = line.Substring(separator + 2);
            }
            return result;
        }

        public Dictionary<string, string> responseHeaders
        {
            get
            {
                if (!isDone)
                    throw new VorixException("WWW is not finished downloading yet");
                return ParseHeaderBlock(responseHeadersString);
            }
        }

        // The downloaded bytes as text, in the response's character set (UTF-8 when it names
        // none or one this runtime does not know).
        public string data
        {
            get
            {
                if (!isDone)
                    throw new VorixException("WWW is not ready downloading yet");
                byte[] downloaded = bytes;
                Encoding encoding = null;
                string charset;
                if (responseHeaders.TryGetValue(kCharsetHeader, out charset))
                {
                    try
                    {
                        encoding = Encoding.GetEncoding(charset);
                    }
                    catch (ThreadAbortException)
                    {
                        throw;
                    }
                    catch (Exception)
                    {
                        encoding = null;
                    }
                }
                if (encoding == null)
                    encoding = Encoding.UTF8;
                return encoding.GetString(downloaded);
            }
        }

        public string text
        {
            get { return data; }
        }

        // The texture as far as the download has come right after it starts: no waiting.
        public static Texture2D FetchTexture(string url)
        {
            return new WWW(url).texture;
        }

        public extern byte[] bytes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int size
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Null when there is none.
        public extern string error
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool isDone
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float progress
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float uploadProgress
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern string url
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The priority of the thread that decompresses a downloaded web stream.
        public extern int threadPriority
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The asset bundle the download holds; waits for the download to finish.
        public extern AssetBundle assetBundle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // A clip that plays the download as it arrives.
        public extern AudioClip audioClip
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // A new texture decoded from the downloaded image (a placeholder when it is no image).
        public extern Texture2D texture
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Decodes the downloaded image into an existing texture; nothing before the data is there.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void LoadImageIntoTexture(Texture2D tex);

        // A clip of the downloaded Ogg Vorbis data; null before the data is there or when it is
        // not Ogg Vorbis.
        public extern AudioClip oggVorbis
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void LoadVorixWeb();
    }
}
