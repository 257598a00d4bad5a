// A text or data asset read from the data files.
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public class TextAsset : Object
    {
        // Text assets come from loaded data.
        public TextAsset()
        {
        }

        public extern string text
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern byte[] bytes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public override string ToString()
        {
            return text;
        }
    }
}
