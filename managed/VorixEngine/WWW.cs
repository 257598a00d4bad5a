// The scripts' handle to one download: started with a URL (and optionally a body and request
// headers), polled through isDone and progress, then read as bytes; or a cached download.
using System;
using System.Collections;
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
