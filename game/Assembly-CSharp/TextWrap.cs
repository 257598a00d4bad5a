// Breaks a text into lines of at most a given width, after a break character where the line
// has one (a dropped break character is left out) and hard where it has none.
using System.Text;

public static class TextWrap
{
    const string kBreakCharacters = " -,.;:!?";
    const string kDroppedAtBreak = " ";
    const string kLineSeparator = "\n";

    public static string WrapText(string text, int width)
    {
        StringBuilder result = new StringBuilder();
        int i = 0;
        int start = 0;
        int count = 0;
        int breakAt = 0;
        bool drop = false;
        while (i < text.Length)
        {
            char c = text[i];
            ++i;
            ++count;
            if (kBreakCharacters.IndexOf(c) >= 0)
            {
                breakAt = i;
                drop = kDroppedAtBreak.IndexOf(c) >= 0;
            }
            if (count <= width)
                continue;
            if (breakAt <= start)
                breakAt = i - 1;
            if (result.Length > 0)
                result.Append(kLineSeparator);
            result.Append(text, start, drop ? breakAt - start - 1 : breakAt - start);
            i = breakAt;
            start = breakAt;
            count = 0;
            drop = false;
        }
        if (start < i)
        {
            if (result.Length > 0)
                result.Append(kLineSeparator);
            result.Append(text, start, i - start);
        }
        return result.ToString();
    }
}
