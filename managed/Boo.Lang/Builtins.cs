// Built-in functions of the engine's script language.
using System.Collections;
using System.Text;

namespace Boo.Lang
{
    public static class Builtins
    {
        // The text of every item, with the separator between; null items give empty text.
        public static string join(IEnumerable items, string separator)
        {
            StringBuilder text = new StringBuilder();
            bool first = true;
            foreach (object item in items)
            {
                if (!first)
                    text.Append(separator);
                first = false;
                if (item != null)
                    text.Append(item);
            }
            return text.ToString();
        }
    }
}
