// Text forms the game probes report in: floats rounded to four decimals in the invariant culture.
using System.Globalization;
using VorixEngine;

namespace GameTests
{
    public static class ProbeText
    {
        public static string Of(float value)
        {
            return value.ToString("0.####", CultureInfo.InvariantCulture);
        }

        public static string Of(Vector3 value)
        {
            return "(" + Of(value.x) + ", " + Of(value.y) + ", " + Of(value.z) + ")";
        }

        public static string Of(bool value)
        {
            return value ? "1" : "0";
        }

        public static int[] Ints(string text)
        {
            if (text.Length == 0)
                return new int[0];
            string[] parts = text.Split(',');
            int[] values = new int[parts.Length];
            for (int i = 0; i < parts.Length; ++i)
                values[i] = int.Parse(parts[i], CultureInfo.InvariantCulture);
            return values;
        }
    }
}
