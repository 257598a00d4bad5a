// The log sink: user callback first, then the console formats, with re-entrant calls dropped.
#include "Runtime/Utilities/LogAssert.h"

#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadSpecificValue.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace
{
// Carries each log line from the callers to a user callback and to standard output. The reporters
// pass a mode and their call site through ReportAt to LogMessage, which lets an optional
// preprocessor fill in the stack trace, extra text, file and line. WriteLogMessage then calls the
// callback and prints. The hooks sit in one process-wide state of atomics, so they can be swapped
// while other threads log. A per-thread guard covers the callback and the printing, so a message
// logged from inside them is dropped.
struct LogSinkState
{
    std::atomic<LogCallback> callback{nullptr};
    std::atomic<bool> callOnAnyThread{false};
    std::atomic<LogMessagePreprocessor> preprocessor{nullptr};
};

LogSinkState& GetLogSinkState()
{
    // Built on first use, so code that logs during static initialisation finds it ready.
    static LogSinkState state;
    return state;
}

// Holds 1 while the calling thread is inside the sink.
ThreadSpecificValue& GetReentrancyGuard()
{
    static ThreadSpecificValue guard;
    return guard;
}

bool HasStandardOutput()
{
    // F_GETFD changes nothing and fails with -1 when the descriptor is closed, which makes it a
    // cheap test for an open stdout.
    return stdout != nullptr && fcntl(fileno(stdout), F_GETFD) != -1;
}

void ReportAt(const std::string& message, uint32_t mode, int32_t instanceID, const SourceLocation& where)
{
    // Error number 0 selects the console format without the "Error:" part.
    LogMessage(message.c_str(), 0, where.file_name(), static_cast<int32_t>(where.line()), mode, instanceID, 0);
}
} // namespace

LogType LogTypeForMode(uint32_t mode)
{
    // Modes combine bits, so the order decides. kLogManagedException also holds the scripting
    // error bit and must be caught here first, or it would come out as a plain error.
    if (mode & kLogModeScriptingException)
        return kLogTypeException;
    if (mode & (kLogModeError | kLogModeFatal | kLogModeAssetImportError | kLogModeScriptingError |
                kLogModeScriptCompileError | kLogModeStickyError))
        return kLogTypeError;
    if (mode & kLogModeAssert)
        return kLogTypeAssert;
    if (mode & (kLogModeAssetImportWarning | kLogModeScriptingWarning | kLogModeScriptCompileWarning))
        return kLogTypeWarning;
    // kLogModeLog is not tested, because it also accompanies error modes: kLogAssemblyLoadFailed
    // holds it and still maps to an error above.
    return kLogTypeLog;
}

void LogMessage(const char* message, int32_t errorNumber, const char* file, int32_t line, uint32_t mode,
                int32_t instanceID, int32_t identifier)
{
    LogMessagePreprocessor preprocessor = GetLogSinkState().preprocessor.load();
    if (preprocessor == nullptr)
    {
        WriteLogMessage(message, "", "", errorNumber, file, line, mode, instanceID, identifier);
        return;
    }
    std::string stackTrace;
    std::string extraText;
    std::string fileText(file);
    // The hook gets a copy of the message but references to fileText and line, so its changes to
    // those two reach the write below while the message stays as given.
    preprocessor(std::string(message), stackTrace, extraText, errorNumber, fileText, line, mode, instanceID);
    WriteLogMessage(message, stackTrace.c_str(), extraText.c_str(), errorNumber, fileText.c_str(), line, mode,
                    instanceID, identifier);
}

void LogMessageString(const std::string& message, int32_t errorNumber, const char* file, int32_t line, uint32_t mode,
                      int32_t instanceID, int32_t identifier)
{
    LogMessage(message.c_str(), errorNumber, file, line, mode, instanceID, identifier);
}

void WriteLogMessage(const char* message, const char* stackTrace, const char* extraText, int32_t errorNumber,
                     const char* file, int32_t line, uint32_t mode, int32_t /*instanceID*/, int32_t /*identifier*/)
{
    ThreadSpecificValue& guard = GetReentrancyGuard();
    if (guard.GetValue() != nullptr)
        return;
    guard.SetValue(reinterpret_cast<void*>(1));

    LogSinkState& state = GetLogSinkState();
    LogCallback callback = state.callback.load();
    // Without callOnAnyThread, messages from other threads skip the callback but are still
    // printed.
    if (callback != nullptr && (state.callOnAnyThread.load() || Thread::CurrentThreadIsMainThread()))
        callback(std::string(message), std::string(stackTrace), LogTypeForMode(mode));

    std::string console(message);
    if (extraText != nullptr)
    {
        console += '\n';
        console += extraText;
    }
    const bool multiLine = console.find('\n') != std::string::npos;
    // The formats use %li, which needs a long; an int32_t passed through the variable arguments
    // would not match.
    const long lineNumber = static_cast<long>(line);
    if (errorNumber != 0)
    {
        const char* format =
            multiLine ? "%s \n(Error: %li Filename: %s Line: %li)\n\n" : "%s (Error: %li Filename: %s Line: %li)\n";
        PrintConsole(format, console.c_str(), static_cast<long>(errorNumber), file, lineNumber);
    }
    else
    {
        const char* format = multiLine ? "%s \n(Filename: %s Line: %li)\n\n" : "%s (Filename: %s Line: %li)\n";
        PrintConsole(format, console.c_str(), file, lineNumber);
    }

    guard.SetValue(nullptr);
}

void SetLogCallback(LogCallback callback, bool callOnAnyThread)
{
    LogSinkState& state = GetLogSinkState();
    // The flag goes in before the callback, and the sink loads them in the reverse order, so a
    // thread that sees the new callback does not pair it with the older flag.
    state.callOnAnyThread.store(callOnAnyThread);
    state.callback.store(callback);
}

void SetLogMessagePreprocessor(LogMessagePreprocessor preprocessor)
{
    GetLogSinkState().preprocessor.store(preprocessor);
}

void PrintConsole(const char* format, ...)
{
    if (!HasStandardOutput())
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fflush(stdout);
}

void ErrorString(const std::string& message, int32_t instanceID, SourceLocation where)
{
    ReportAt(message, kLogEngineError, instanceID, where);
}

void WarningString(const std::string& message, int32_t instanceID, SourceLocation where)
{
    ReportAt(message, kLogEngineWarning, instanceID, where);
}

void LogString(const std::string& message, int32_t instanceID, SourceLocation where)
{
    ReportAt(message, kLogEngineInfo, instanceID, where);
}

void AssertString(const std::string& message, int32_t instanceID, SourceLocation where)
{
    ReportAt(message, kLogEngineAssert, instanceID, where);
}

// Only logs; control returns to the caller. The callback receives kLogTypeError, since LogType has
// no fatal value.
void FatalErrorString(const std::string& message, int32_t instanceID, SourceLocation where)
{
    ReportAt(message, kLogEngineFatal, instanceID, where);
}

bool AssertMsg(bool condition, const std::string& message, SourceLocation where)
{
    if (!condition)
        ReportAt(message, kLogEngineAssert, 0, where);
    return condition;
}
