// Comparison of a character with a one-character string; other lengths are never equal.
namespace VorixScript.Lang
{
    public static class CharComparison
    {
        public static bool Equals(char c, string s)
        {
            return s != null && s.Length == 1 && s[0] == c;
        }

        public static bool NotEquals(char c, string s)
        {
            return !Equals(c, s);
        }
    }
}
