// Numeric conversions of the script language: text to numbers, checked narrowing and float
// widenings.
using System;
using System.Globalization;

namespace VorixScript.Lang
{
    public static class ScriptConversions
    {
        public static double ToDouble(string text)
        {
            return double.Parse(text, CultureInfo.InvariantCulture);
        }

        // Overflow raises the class library's overflow exception.
        public static long ToInt64(double value)
        {
            return checked((long)value);
        }

        public static double ToDouble(float value)
        {
            return value;
        }

        public static float ToSingle(int value)
        {
            return value;
        }
    }
}
