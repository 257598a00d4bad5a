// The fields of an HTTP POST and their encoding: an URL-encoded form, or a multipart form-data
// body as soon as one binary field is added. WWW reads the headers first and the body second.
using System;
using System.Collections;
using System.IO;
using System.Text;

namespace VorixEngine
{
    public sealed class WebForm
    {
        const string kPngExtension = ".png";
        const string kBinaryExtension = ".dat";

        static readonly byte[] kPngSignature = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A };
        static readonly byte[] kLineBreak = { 13, 10 };
        static readonly byte[] kDashes = { (byte)'-', (byte)'-' };

        // Entry i of each list describes field i, in the order the fields were added. Values are
        // kept by reference: a changed byte array reaches a body read later.
        ArrayList fieldData;
        ArrayList fieldNames;
        ArrayList fileNames;
        ArrayList contentTypes;
        byte[] boundary;
        bool containsFiles;

        // The boundary is 40 letters and digits drawn from the engine's shared random sequence.
        public WebForm()
        {
            fieldData = new ArrayList();
            fieldNames = new ArrayList();
            fileNames = new ArrayList();
            contentTypes = new ArrayList();
            boundary = new byte[40];
            for (int i = 0; i < boundary.Length; i++)
            {
                int c = Random.Range(48, 110);
                if (c > 57)
                    c += 7;
                if (c > 90)
                    c += 6;
                boundary[i] = (byte)c;
            }
        }

        public void AddTextField(string name, string value)
        {
            AddTextField(name, value, Encoding.UTF8);
        }

        public void AddTextField(string name, string value, Encoding encoding)
        {
            byte[] bytes = encoding.GetBytes(value);
            fieldNames.Add(name);
            fileNames.Add(null);
            fieldData.Add(bytes);
            contentTypes.Add("text/plain; charset=\"" + encoding.WebName + "\"");
        }

        public void AddTextField(string name, int value)
        {
            AddTextField(name, value.ToString());
        }

        public void AddBinaryField(string name, byte[] contents)
        {
            AddBinaryField(name, contents, null, null);
        }

        public void AddBinaryField(string name, byte[] contents, string fileName)
        {
            AddBinaryField(name, contents, fileName, null);
        }

        public void AddBinaryField(string name, byte[] contents, string fileName, string mimeType)
        {
            containsFiles = true;
            bool isPng = contents.Length > 8 && StartsWithPngSignature(contents);
            if (fileName == null)
                fileName = name + (isPng ? kPngExtension : kBinaryExtension);
            if (mimeType == null)
                mimeType = isPng ? "image/png" : "application/octet-stream";
            fieldNames.Add(name);
            fileNames.Add(fileName);
            fieldData.Add(contents);
            contentTypes.Add(mimeType);
        }

        public Hashtable requestHeaders
        {
            get
            {
                Hashtable headers = new Hashtable();
                if (containsFiles)
                    headers["Content-Type"] = "multipart/form-data; boundary=\"" + Encoding.UTF8.GetString(boundary) + "\"";
                else
                    headers["Content-Type"] = "application/x-www-form-urlencoded";
                return headers;
            }
        }

        // Built afresh on every read.
        public byte[] body
        {
            get
            {
                using (MemoryStream output = new MemoryStream(1024))
                {
                    if (containsFiles)
                        WriteMultipart(output);
                    else
                        WriteUrlEncoded(output);
                    return output.ToArray();
                }
            }
        }

        void WriteMultipart(MemoryStream output)
        {
            for (int i = 0; i < fieldNames.Count; i++)
            {
                Write(output, kLineBreak);
                Write(output, kDashes);
                Write(output, boundary);
                Write(output, kLineBreak);
                WriteAscii(output, "Content-Type: ");
                Write(output, Encoding.UTF8.GetBytes((string)contentTypes[i]));
                Write(output, kLineBreak);
                WriteAscii(output, "Content-Disposition: form-data; name=\"");
                Write(output, Encoding.UTF8.GetBytes(HeaderForm((string)fieldNames[i])));
                WriteAscii(output, "\"");
                string fileName = (string)fileNames[i];
                if (fileName != null)
                {
                    WriteAscii(output, "; filename=\"");
                    Write(output, Encoding.UTF8.GetBytes(HeaderForm(fileName)));
                    WriteAscii(output, "\"");
                }
                Write(output, kLineBreak);
                Write(output, kLineBreak);
                Write(output, (byte[])fieldData[i]);
            }
            Write(output, kLineBreak);
            Write(output, kDashes);
            Write(output, boundary);
            Write(output, kDashes);
            Write(output, kLineBreak);
        }

        // Values are escaped from the bytes of their own field's encoding.
        void WriteUrlEncoded(MemoryStream output)
        {
            for (int i = 0; i < fieldNames.Count; i++)
            {
                if (i > 0)
                    WriteAscii(output, "&");
                Write(output, WebTranscoder.UrlEncode(Encoding.UTF8.GetBytes((string)fieldNames[i])));
                WriteAscii(output, "=");
                Write(output, WebTranscoder.UrlEncode((byte[])fieldData[i]));
            }
        }

        // A name that is not plain printable ASCII, or that could be read as an encoded word,
        // becomes a Q-encoded word.
        static string HeaderForm(string name)
        {
            if (WebTranscoder.IsSevenBitClean(name, Encoding.UTF8) && name.IndexOf("=?", StringComparison.Ordinal) < 0)
                return name;
            return "=?" + Encoding.UTF8.HeaderName + "?Q?" + WebTranscoder.QuotedPrintableEncode(name, Encoding.UTF8) +
                   "?=";
        }

        static bool StartsWithPngSignature(byte[] contents)
        {
            for (int i = 0; i < kPngSignature.Length; i++)
            {
                if (contents[i] != kPngSignature[i])
                    return false;
            }
            return true;
        }

        static void Write(MemoryStream output, byte[] bytes)
        {
            output.Write(bytes, 0, bytes.Length);
        }

        static void WriteAscii(MemoryStream output, string text)
        {
            Write(output, Encoding.ASCII.GetBytes(text));
        }
    }
}
