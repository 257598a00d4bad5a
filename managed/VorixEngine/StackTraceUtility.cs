// The text of managed exceptions and stack traces for the engine log.
using System;
using System.Diagnostics;
using System.Text;

namespace VorixEngine
{
    public static class StackTraceUtility
    {
        public static string ExtractStackTrace()
        {
            return PostprocessStacktrace(new StackTrace(1, true).ToString(), true);
        }

        // The message ("Class: message", inner exceptions after it) and the trace, outermost
        // exception first.
        internal static void ExtractStringFromExceptionInternal(object exception, out string message, out string stackTrace)
        {
            Exception e = exception as Exception;
            if (e == null)
                throw new ArgumentException("ExtractStringFromException called with an object that is not an exception");
            StringBuilder trace = new StringBuilder();
            message = e.GetType().Name + (string.IsNullOrEmpty(e.Message) ? "" : ": " + e.Message);
            for (Exception current = e; current != null; current = current.InnerException)
            {
                if (current != e)
                    trace.Append("Rethrow as " + current.GetType().Name + ": " + current.Message + "\n");
                if (current.StackTrace != null)
                    trace.Append(current.StackTrace + "\n");
            }
            stackTrace = trace.ToString();
        }

        // One frame a line, "Class:Method (args) (at file:line)"; the runtime's wrapper frames
        // dropped when asked to strip engine internals.
        public static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return string.Empty;
            StringBuilder result = new StringBuilder(oldString.Length);
            foreach (string raw in oldString.Split('\n'))
            {
                string line = raw.Trim();
                if (line.Length == 0)
                    continue;
                if (line.StartsWith("at "))
                    line = line.Substring(3);
                if (stripEngineInternalInformation && line.StartsWith("(wrapper"))
                    continue;
                int inPosition = line.IndexOf(" in ");
                if (inPosition >= 0)
                {
                    string location = line.Substring(inPosition + 4);
                    int close = location.LastIndexOf(':');
                    line = line.Substring(0, inPosition);
                    int bracket = line.IndexOf(" [0x");
                    if (bracket >= 0)
                        line = line.Substring(0, bracket);
                    // Frames without debug information name the module id in angle brackets.
                    if (close >= 0 && !location.StartsWith("<"))
                        line += " (at " + location + ")";
                }
                result.Append(line).Append('\n');
            }
            return result.ToString();
        }
    }
}
