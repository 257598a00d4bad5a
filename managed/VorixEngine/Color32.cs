// A colour packed into four bytes, as vertex colours and pixel data store it.
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Color32
    {
        public byte r;
        public byte g;
        public byte b;
        public byte a;

        public Color32(byte r, byte g, byte b, byte a)
        {
            this.r = r;
            this.g = g;
            this.b = b;
            this.a = a;
        }

        public static implicit operator Color32(Color c)
        {
            return new Color32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
        }

        public static implicit operator Color(Color32 c)
        {
            return new Color(c.r / 255f, c.g / 255f, c.b / 255f, c.a / 255f);
        }

        // Truncates towards zero: 0.5 gives 127; a NaN channel gives 0.
        static byte ToByte(float channel)
        {
            float value = Mathf.Clamp01(channel) * 255f;
            return value > 0f ? (byte)value : (byte)0;
        }
    }
}
