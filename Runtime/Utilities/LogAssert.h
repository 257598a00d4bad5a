// The engine's one log function and its sink: every error, warning, assertion and
// informational line goes through LogMessage and is printed in the console formats.
#pragma once

#include "Platform/SourceLocation.h"

#include <cstdint>
#include <string>

// Mode bits given with every message. The sink maps them to the managed log type.
enum LogMode : uint32_t
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeFatal = 0x10,
    kLogModeAssetImportError = 0x40,
    kLogModeAssetImportWarning = 0x80,
    kLogModeScriptingError = 0x100,
    kLogModeScriptingWarning = 0x200,
    kLogModeScriptingLog = 0x400,
    kLogModeScriptCompileError = 0x800,
    kLogModeScriptCompileWarning = 0x1000,
    kLogModeStickyError = 0x2000,
    kLogModeFromScript = 0x4000,
    kLogModeReportBug = 0x8000,
    kLogModeScriptingException = 0x20000,
};

// The combinations callers pass.
constexpr uint32_t kLogEngineError = kLogModeError;
constexpr uint32_t kLogEngineAssert = kLogModeAssert;
constexpr uint32_t kLogEngineInfo = kLogModeLog;
constexpr uint32_t kLogEngineWarning = kLogModeScriptingWarning;
constexpr uint32_t kLogEngineFatal = kLogModeReportBug | kLogModeFatal | kLogModeError;
constexpr uint32_t kLogAssemblyLoadFailed = kLogModeAssetImportError | kLogModeLog;
constexpr uint32_t kLogScriptSignatureError = kLogModeScriptCompileError | kLogModeLog;
constexpr uint32_t kLogScriptError = kLogModeFromScript | kLogModeScriptingError;
constexpr uint32_t kLogScriptWarning = kLogModeFromScript | kLogModeScriptingWarning;
constexpr uint32_t kLogScriptLog = kLogModeFromScript | kLogModeScriptingLog;
constexpr uint32_t kLogManagedException = kLogModeScriptingException | kLogModeScriptingError | kLogModeLog;

// Values of the managed LogType enumeration handed to the user callback.
enum LogType : int32_t
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};

LogType LogTypeForMode(uint32_t mode);

using LogCallback = void (*)(const std::string& message, const std::string& stackTrace, int32_t logType);

// Hook that may replace the stack trace, extra text, file and line of a message before it is written.
using LogMessagePreprocessor = void (*)(const std::string& message, std::string& stackTrace, std::string& extraText,
                                        int32_t errorNumber, std::string& file, int32_t& line, uint32_t mode,
                                        int32_t instanceID);

// Logging is never the hot path: the writers are marked cold, as the reporters below are.
[[gnu::cold]] void LogMessage(const char* message, int32_t errorNumber, const char* file, int32_t line, uint32_t mode,
                              int32_t instanceID, int32_t identifier);
[[gnu::cold]] void LogMessageString(const std::string& message, int32_t errorNumber, const char* file, int32_t line,
                                    uint32_t mode, int32_t instanceID, int32_t identifier);
[[gnu::cold]] void WriteLogMessage(const char* message, const char* stackTrace, const char* extraText,
                                   int32_t errorNumber, const char* file, int32_t line, uint32_t mode,
                                   int32_t instanceID, int32_t identifier);

void SetLogCallback(LogCallback callback, bool callOnAnyThread);
void SetLogMessagePreprocessor(LogMessagePreprocessor preprocessor);

// Plain formatted output to standard output, flushed at once; nothing when there is no standard output.
[[gnu::cold]] void PrintConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Convenience reporters: the call site's file and line are captured automatically. They are
// marked cold, so the compiler moves the paths that report (and build their texts) out of the
// hot code around them.
[[gnu::cold]] void ErrorString(const std::string& message, int32_t instanceID = 0,
                               SourceLocation where = SourceLocation::current());
[[gnu::cold]] void WarningString(const std::string& message, int32_t instanceID = 0,
                                 SourceLocation where = SourceLocation::current());
[[gnu::cold]] void LogString(const std::string& message, int32_t instanceID = 0,
                             SourceLocation where = SourceLocation::current());
[[gnu::cold]] void AssertString(const std::string& message, int32_t instanceID = 0,
                                SourceLocation where = SourceLocation::current());
[[gnu::cold]] void FatalErrorString(const std::string& message, int32_t instanceID = 0,
                                    SourceLocation where = SourceLocation::current());

// Logs an assertion with the given text when the condition is false; returns the condition.
bool AssertMsg(bool condition, const std::string& message, SourceLocation where = SourceLocation::current());
