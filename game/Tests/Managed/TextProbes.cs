// The text wrap of the launch tip and the tips page, for its tests; line breaks read as "|".
namespace GameTests
{
    public static class TextProbes
    {
        // "width:text".
        public static string Wrap(string setting)
        {
            int split = setting.IndexOf(':');
            int width = int.Parse(setting.Substring(0, split));
            return TextWrap.WrapText(setting.Substring(split + 1), width).Replace("\n", "|");
        }
    }
}
