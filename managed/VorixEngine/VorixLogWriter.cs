// A text writer that routes the class library's console output into the engine log.
using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;

namespace VorixEngine
{
    public class VorixLogWriter : TextWriter
    {
        public VorixLogWriter()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void WriteStringToVorixLog(string text);

        // Console.Write and Console.WriteLine end in the engine log from then on.
        public static void Init()
        {
            Console.SetOut(new VorixLogWriter());
        }

        public override Encoding Encoding
        {
            get { return Encoding.UTF8; }
        }

        public override void Write(char value)
        {
            WriteStringToVorixLog(value.ToString());
        }

        public override void Write(string value)
        {
            WriteStringToVorixLog(value);
        }
    }
}
