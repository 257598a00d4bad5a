// One log entry per managed exception, through the managed stack-trace helpers.
#include "Runtime/Mono/ManagedExceptionLog.h"

#include <cstdlib>

#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// One step of the scan through a trace. The field next is both the position to resume from and the
// success flag, so location may be used only when next is not npos.
struct ParsedLocation
{
    StackTraceLocation location;
    size_t next = std::string::npos;
};

// The location starting at or after position; next is npos when there is none.
ParsedLocation ParseLocationAt(const std::string& trace, size_t position)
{
    ParsedLocation parsed;
    const size_t at = trace.find("(at ", position);
    if (at == std::string::npos)
        return parsed;
    const size_t fileStart = at + 4;
    const size_t colon = trace.find(':', fileStart);
    if (colon == std::string::npos)
        return parsed;
    parsed.location.file = trace.substr(fileStart, colon - fileStart);
    // Parsing stops at the first character that is not a digit, normally the closing bracket;
    // without digits the line is 0.
    parsed.location.line = static_cast<int32_t>(std::strtol(trace.c_str() + colon + 1, nullptr, 10));
    parsed.next = colon + 1;
    return parsed;
}

bool IsRelativePath(const std::string& path)
{
    // The empty test guards the index and keeps a location without a file from passing as a script
    // path.
    return !path.empty() && path[0] != '/';
}

std::string ExceptionClassName(MonoObject* exception)
{
    MonoClass* klass = mono_object_get_class(exception);
    return std::string(mono_class_get_namespace(klass)) + "." + mono_class_get_name(klass);
}

// Without the managed helpers: the class name and the exception's Message.
std::string DescribeWithoutHelpers(MonoObject* exception)
{
    std::string text = ExceptionClassName(exception);
    MonoProperty* property = mono_class_get_property_from_name(mono_get_exception_class(), "Message");
    MonoObject* nested = nullptr;
    MonoObject* message =
        property != nullptr ? mono_property_get_value(property, exception, nullptr, &nested) : nullptr;
    // If reading Message throws in turn, the text stays at the class name and the second exception
    // is dropped.
    if (message != nullptr && nested == nullptr)
        text += ": " + ManagedStringToString(reinterpret_cast<MonoString*>(message));
    return text;
}

std::string PostprocessStackTrace(const CommonScriptingClasses& common, const std::string& trace)
{
    if (common.postprocessStacktrace == nullptr)
        return trace;
    MonoBoolean stripEngineInternalInformation = 1;
    // The string is a reference and is passed itself, while the bool is a value and is passed by
    // address.
    void* arguments[] = {CreateManagedString(trace), &stripEngineInternalInformation};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(common.postprocessStacktrace, nullptr, arguments, &exception);
    if (exception != nullptr)
    {
        // Only a console line is written, and the raw trace is used, so the original exception
        // still gets its log entry.
        PrintConsole("Failed to postprocess stacktrace\n");
        return trace;
    }
    return ManagedStringToString(reinterpret_cast<MonoString*>(result));
}
} // namespace

StackTraceLocation FindStackTraceLocation(const std::string& stackTrace, const std::string& dataFolder)
{
    ParsedLocation first = ParseLocationAt(stackTrace, 0);
    if (first.next == std::string::npos)
        return StackTraceLocation();
    const std::string& file = first.location.file;
    // The prefix test needs a non-empty folder: comparing zero characters succeeds for every path
    // and would accept any first location.
    if (IsRelativePath(file) || (!dataFolder.empty() && file.compare(0, dataFolder.size(), dataFolder) == 0))
        return first.location;
    for (ParsedLocation later = ParseLocationAt(stackTrace, first.next); later.next != std::string::npos;
         later = ParseLocationAt(stackTrace, later.next))
    {
        // Later entries must be relative; an absolute path inside the data folder is accepted only
        // for the first one. So /lib/X.cs:5 followed by Assets/A.cs:12 yields Assets/A.cs:12.
        if (IsRelativePath(later.location.file))
            return later.location;
    }
    return first.location;
}

void LogManagedException(MonoObject* exception, int32_t contextInstanceID, const std::string& prefix)
{
    if (exception == nullptr)
        return;
    MonoManager* manager = GetMonoManagerPtr();
    std::string message;
    std::string stackTrace;
    // The console shows the trace as the runtime gave it; the log callback gets the cleaned one.
    std::string rawStackTrace;
    if (manager != nullptr && manager->GetCommonClasses().extractStringFromException != nullptr)
    {
        const CommonScriptingClasses& common = manager->GetCommonClasses();
        MonoString* managedMessage = nullptr;
        MonoString* managedTrace = nullptr;
        // The helper has two out parameters, so the addresses of the string slots are passed and
        // it fills them in.
        void* arguments[] = {exception, &managedMessage, &managedTrace};
        MonoObject* nested = nullptr;
        mono_runtime_invoke(common.extractStringFromException, nullptr, arguments, &nested);
        if (nested != nullptr)
        {
            ErrorString("Couldn't extract exception string from exception (another exception of class '" +
                        std::string(mono_class_get_name(mono_object_get_class(nested))) +
                        "' was thrown while processing the stack trace)");
            // With no message extracted there is nothing to log for the original exception; the
            // entry above names only the class of the second one.
            return;
        }
        message = ManagedStringToString(managedMessage);
        rawStackTrace = ManagedStringToString(managedTrace);
        if (!rawStackTrace.empty())
            stackTrace = PostprocessStackTrace(common, rawStackTrace);
    }
    else
    {
        // Both traces stay empty on this path, so the entry carries no file and line -1.
        message = DescribeWithoutHelpers(exception);
    }
    if (!prefix.empty())
        message = prefix + message;
    // The location comes from the cleaned trace, so frames removed by the clean-up cannot be
    // chosen as the source.
    const StackTraceLocation location = FindStackTraceLocation(stackTrace, GetDataFolderPath());
    // A null raw trace tells the writer there is none, as opposed to passing an empty one.
    WriteLogMessage(message.c_str(), stackTrace.c_str(), rawStackTrace.empty() ? nullptr : rawStackTrace.c_str(), 0,
                    location.file.c_str(), location.line, kLogManagedException, contextInstanceID, 0);
}

void LogManagedException(MonoObject* exception, int32_t contextInstanceID)
{
    LogManagedException(exception, contextInstanceID, std::string());
}
