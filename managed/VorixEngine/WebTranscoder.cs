// Byte-level escaping for downloads: URL encoding (percent escapes, plus for a blank) and the
// Q form of quoted-printable encoding (equals-sign escapes, underscore for a blank), their
// decoders, and a test for 7-bit clean text.
using System.IO;
using System.Text;

namespace VorixEngine
{
    public static class WebTranscoder
    {
        static byte[] upperHexDigits;
        static byte[] lowerHexDigits;
        static byte urlEscapeByte;
        static byte urlSpaceByte;
        // Printable characters that have a meaning of their own in a URL or a form body; the
        // escape and space bytes are among them so that decoding restores every input.
        static byte[] urlReservedBytes;
        static byte qpEscapeByte;
        static byte qpSpaceByte;
        // Printable characters that end or break an encoded word in a header.
        static byte[] qpReservedBytes;

        static WebTranscoder()
        {
            upperHexDigits = Encoding.ASCII.GetBytes("0123456789ABCDEF");
            lowerHexDigits = Encoding.ASCII.GetBytes("0123456789abcdef");
            urlEscapeByte = (byte)'%';
            urlSpaceByte = (byte)'+';
            urlReservedBytes = Encoding.ASCII.GetBytes("@&;:<>=?\"'/\\!#%+");
            qpEscapeByte = (byte)'=';
            qpSpaceByte = (byte)'_';
            qpReservedBytes = Encoding.ASCII.GetBytes("&;=?\"'%+_");
        }

        public static string UrlEncode(string text)
        {
            return UrlEncode(text, Encoding.UTF8);
        }

        public static string UrlEncode(string text, Encoding encoding)
        {
            byte[] encoded = EncodeBytes(encoding.GetBytes(text), urlEscapeByte, urlSpaceByte, urlReservedBytes, false);
            return Encoding.ASCII.GetString(encoded);
        }

        public static byte[] UrlEncode(byte[] input)
        {
            return EncodeBytes(input, urlEscapeByte, urlSpaceByte, urlReservedBytes, false);
        }

        public static string QuotedPrintableEncode(string text)
        {
            return QuotedPrintableEncode(text, Encoding.UTF8);
        }

        public static string QuotedPrintableEncode(string text, Encoding encoding)
        {
            byte[] encoded = EncodeBytes(encoding.GetBytes(text), qpEscapeByte, qpSpaceByte, qpReservedBytes, true);
            return Encoding.ASCII.GetString(encoded);
        }

        public static byte[] QuotedPrintableEncode(byte[] input)
        {
            return EncodeBytes(input, qpEscapeByte, qpSpaceByte, qpReservedBytes, true);
        }

        public static string UrlDecode(string text)
        {
            return UrlDecode(text, Encoding.UTF8);
        }

        public static string UrlDecode(string text, Encoding encoding)
        {
            return encoding.GetString(DecodeBytes(Encoding.ASCII.GetBytes(text), urlEscapeByte, urlSpaceByte));
        }

        public static byte[] UrlDecode(byte[] input)
        {
            return DecodeBytes(input, urlEscapeByte, urlSpaceByte);
        }

        public static string QuotedPrintableDecode(string text)
        {
            return QuotedPrintableDecode(text, Encoding.UTF8);
        }

        public static string QuotedPrintableDecode(string text, Encoding encoding)
        {
            return encoding.GetString(DecodeBytes(Encoding.ASCII.GetBytes(text), qpEscapeByte, qpSpaceByte));
        }

        public static byte[] QuotedPrintableDecode(byte[] input)
        {
            return DecodeBytes(input, qpEscapeByte, qpSpaceByte);
        }

        public static bool IsSevenBitClean(string text)
        {
            return IsSevenBitClean(text, Encoding.UTF8);
        }

        public static bool IsSevenBitClean(string text, Encoding encoding)
        {
            return IsSevenBitClean(encoding.GetBytes(text));
        }

        // Every byte printable ASCII, the blank included.
        public static bool IsSevenBitClean(byte[] input)
        {
            for (int i = 0; i < input.Length; i++)
            {
                if (input[i] < 32 || input[i] > 126)
                    return false;
            }
            return true;
        }

        public static byte[] EncodeBytes(byte[] input, byte escape, byte space, byte[] reserved, bool upperCase)
        {
            byte[] digits = upperCase ? upperHexDigits : lowerHexDigits;
            using (MemoryStream output = new MemoryStream(input.Length * 2))
            {
                for (int i = 0; i < input.Length; i++)
                {
                    byte b = input[i];
                    if (b == 32)
                    {
                        output.WriteByte(space);
                    }
                    else if (b < 32 || b > 126 || ByteArrayContains(reserved, b))
                    {
                        output.WriteByte(escape);
                        output.Write(ByteToHex(b, digits), 0, 2);
                    }
                    else
                    {
                        output.WriteByte(b);
                    }
                }
                return output.ToArray();
            }
        }

        // An escape among the last two bytes passes through unchanged.
        public static byte[] DecodeBytes(byte[] input, byte escape, byte space)
        {
            using (MemoryStream output = new MemoryStream(input.Length))
            {
                for (int i = 0; i < input.Length; i++)
                {
                    if (input[i] == space)
                    {
                        output.WriteByte(32);
                    }
                    else if (input[i] == escape && i + 2 < input.Length)
                    {
                        output.WriteByte(HexToByte(input, i + 1));
                        i += 2;
                    }
                    else
                    {
                        output.WriteByte(input[i]);
                    }
                }
                return output.ToArray();
            }
        }

        // A byte that is not a hexadecimal digit gives the question mark.
        public static byte HexToByte(byte[] input, int offset)
        {
            byte value = 0;
            for (int i = offset; i < offset + 2; i++)
            {
                value = (byte)(value << 4);
                byte c = input[i];
                if (c >= '0' && c <= '9')
                    value += (byte)(c - '0');
                else if (c >= 'A' && c <= 'F')
                    value += (byte)(c - 'A' + 10);
                else if (c >= 'a' && c <= 'f')
                    value += (byte)(c - 'a' + 10);
                else
                    return 63;
            }
            return value;
        }

        public static byte[] ByteToHex(byte value, byte[] digits)
        {
            return new byte[] { digits[value >> 4], digits[value & 15] };
        }

        static bool ByteArrayContains(byte[] array, byte b)
        {
            for (int i = 0; i < array.Length; i++)
            {
                if (array[i] == b)
                    return true;
            }
            return false;
        }
    }
}
