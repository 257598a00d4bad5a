// The text of managed exceptions and stack traces for the engine log: frames as
// "Namespace.Class:Method(Arg, Arg) (at file:line)", one a line, with the project folder taken
// off file names, and the runtime's raw traces cleaned into the same form.
using System;
using System.Diagnostics;
using System.Reflection;
using System.Text;

namespace VorixEngine
{
    public static class StackTraceUtility
    {
        // Separators of the formatted frames; what one operation writes another recognises.
        const string LineSeparator = "\n";
        const string NamespaceSeparator = ".";
        const string MemberSeparator = ":";
        const string ParameterListOpen = "(";
        const string ParameterListClose = ")";
        const string ParameterSeparator = ", ";
        const string LocationOpen = " (at ";
        const string MessageSeparator = ": ";
        const string RethrowPrefix = "Rethrow as ";
        const string BracketOpen = "[";
        const string BracketClose = "]";

        // The runtime's line between an inner and an outer exception's trace.
        const string SkipPrefix = "--- End of inn";
        // Below the coroutine start-up only reflection frames follow.
        const string StopPrefix = "VorixEngine.SetupCoroutine:InvokeMember(Object, String, Object)";
        const string LocationMarker = " in ";
        // Frames of the runtime's own call wrappers.
        static readonly string[] RuntimeMarkers = { "(wrapper managed-to-native)", "(wrapper remoting-invoke)",
                                                    "(wrapper delegate-invoke)" };
        const string CallPrefix = "at ";
        const string OffsetOpener = " [0";
        const string NoLocationText = " in <filename unknown>:0";
        const string LocationSeparator = " in ";
        // Frames of code that is not the game's: the engine, the class library, the script
        // languages' runtimes.
        static readonly string[] InternalFramePrefixes = { "VorixEngine.", "VorixEditor.", "System.",
                                                           "VorixScript.Lang.", "Boo.Lang.",
                                                           "VorixEngineInternal." };
        // The log's own frames never show where they are.
        const string ExemptClassName = "Debug";
        const string ExemptNamespace = "VorixEngine";

        static string projectFolder = "";

        // The data folder with a trailing slash; taken off the front of file names.
        public static void SetProjectFolder(string folder)
        {
            projectFolder = folder;
        }

        public static string ExtractStackTrace()
        {
            return ExtractFormattedStackTrace(new StackTrace(1, true));
        }

        public static string ExtractStringFromException(object exception)
        {
            string message;
            string stackTrace;
            ExtractStringFromExceptionInternal(exception, out message, out stackTrace);
            return message + LineSeparator + stackTrace;
        }

        // The innermost exception's "Type: message" as the message; the traces innermost first,
        // each outer level introduced by a rethrow line, then the trace of this call.
        internal static void ExtractStringFromExceptionInternal(object exception, out string message, out string stackTrace)
        {
            if (exception == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with null exception");
            Exception e = exception as Exception;
            if (e == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with an exception that was not of type System.Exception");
            StringBuilder builder = new StringBuilder(e.StackTrace == null ? 512 : e.StackTrace.Length * 2);
            message = "";
            string trace = "";
            for (; e != null; e = e.InnerException)
            {
                // An exception that was never thrown has no trace.
                string own = e.StackTrace ?? "";
                trace = trace.Length == 0 ? own : own + LineSeparator + trace;
                string text = e.GetType().Name;
                string inner = e.Message ?? "";
                if (inner.Trim().Length != 0)
                    text = text + MessageSeparator + inner;
                message = text;
                if (e.InnerException != null)
                    trace = RethrowPrefix + text + LineSeparator + trace;
            }
            builder.Append(trace + LineSeparator);
            builder.Append(ExtractFormattedStackTrace(new StackTrace(1, true)));
            stackTrace = builder.ToString();
        }

        public static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return string.Empty;
            string[] lines = oldString.Split('\n');
            StringBuilder result = new StringBuilder(oldString.Length);
            for (int i = 0; i < lines.Length; ++i)
                lines[i] = lines[i].Trim();
            for (int i = 0; i < lines.Length; ++i)
            {
                string line = lines[i];
                if (line.Length == 0 || line[0] == '\n' || line.StartsWith(SkipPrefix))
                    continue;
                if (stripEngineInternalInformation && line.StartsWith(StopPrefix))
                    break;
                if (stripEngineInternalInformation && i < lines.Length - 1 && IsInternalFrameType(line))
                {
                    if (IsInternalFrameType(lines[i + 1]))
                        continue;
                    int marker = line.IndexOf(LocationMarker);
                    if (marker != -1)
                        line = line.Substring(0, marker);
                }
                if (ContainsRuntimeMarker(line))
                    continue;
                if (stripEngineInternalInformation && line.StartsWith(BracketOpen) && line.EndsWith(BracketClose))
                    continue;
                result.Append(CleanFrameLine(line)).Append(LineSeparator);
            }
            return result.ToString();
        }

        public static bool IsInternalFrameType(object name)
        {
            string text = (string)name;
            foreach (string prefix in InternalFramePrefixes)
            {
                if (text.StartsWith(prefix))
                    return true;
            }
            return false;
        }

        public static string ExtractFormattedStackTrace(StackTrace trace)
        {
            StringBuilder builder = new StringBuilder(255);
            for (int i = 0; i < trace.FrameCount; ++i)
            {
                StackFrame frame = trace.GetFrame(i);
                MethodBase method = frame.GetMethod();
                if (method == null || method.DeclaringType == null)
                    continue;
                Type type = method.DeclaringType;
                if (!string.IsNullOrEmpty(type.Namespace))
                    builder.Append(type.Namespace).Append(NamespaceSeparator);
                builder.Append(type.Name).Append(MemberSeparator).Append(method.Name).Append(ParameterListOpen);
                ParameterInfo[] parameters = method.GetParameters();
                for (int p = 0; p < parameters.Length; ++p)
                {
                    if (p != 0)
                        builder.Append(ParameterSeparator);
                    builder.Append(parameters[p].ParameterType.Name);
                }
                builder.Append(ParameterListClose);
                string file = frame.GetFileName();
                if (file != null && !(type.Name == ExemptClassName && type.Namespace == ExemptNamespace))
                {
                    if (projectFolder.Length != 0 && file.StartsWith(projectFolder))
                        file = file.Substring(projectFolder.Length);
                    builder.Append(LocationOpen).Append(file).Append(MemberSeparator)
                        .Append(frame.GetFileLineNumber()).Append(ParameterListClose);
                }
                builder.Append(LineSeparator);
            }
            return builder.ToString();
        }

        static bool ContainsRuntimeMarker(string line)
        {
            foreach (string marker in RuntimeMarkers)
            {
                if (line.Contains(marker))
                    return true;
            }
            return false;
        }

        // A raw runtime frame ("at A.B () [0x00012] in /folder/file.cs:40") in the formatted
        // form ("A.B () (at file.cs:40)").
        static string CleanFrameLine(string line)
        {
            if (line.StartsWith(CallPrefix))
                line = line.Substring(CallPrefix.Length);
            int opener = line.IndexOf(OffsetOpener);
            if (opener != -1)
            {
                int closer = line.IndexOf(BracketClose, opener);
                if (closer != -1)
                    line = line.Remove(opener, closer - opener + 1);
            }
            line = line.Replace(NoLocationText, "");
            line = RemoveModuleLocation(line);
            if (projectFolder.Length != 0)
                line = line.Replace(projectFolder, "");
            line = line.Replace('\\', '/');
            int separator = line.LastIndexOf(LocationSeparator);
            if (separator != -1)
            {
                line = line.Remove(separator, LocationSeparator.Length);
                line = line.Insert(separator, LocationOpen) + ParameterListClose;
            }
            return line;
        }

        // Assemblies without debug information name their module id ("in <3f2a...>:0") where a
        // file would be; there is no location to show.
        static string RemoveModuleLocation(string line)
        {
            int start = line.LastIndexOf(LocationSeparator + "<");
            if (start == -1)
                return line;
            int end = line.IndexOf(">:", start);
            if (end == -1)
                return line;
            int after = end + 2;
            while (after < line.Length && char.IsDigit(line[after]))
                ++after;
            return line.Remove(start, after - start);
        }
    }
}
