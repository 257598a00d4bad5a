// Turning a managed exception into one engine log entry: its message, a cleaned-up stack
// trace and the script file and line the trace points at.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Mono/MonoIncludes.h"

struct StackTraceLocation
{
    std::string file;
    int32_t line = -1;
};

// The first "(at file:line)" of the trace inside the data folder or with a relative path;
// else the first later relative one; else the first. Empty file and -1 without one.
StackTraceLocation FindStackTraceLocation(const std::string& stackTrace, const std::string& dataFolder);

// Both are marked cold, as the log writers are: a script that throws is off the frame's path.
[[gnu::cold]] void LogManagedException(MonoObject* exception, int32_t contextInstanceID, const std::string& prefix);
// Without a prefix. A function of its own rather than a default argument, so the per-frame
// calls that may log do not build an empty string at every call site.
[[gnu::cold]] void LogManagedException(MonoObject* exception, int32_t contextInstanceID);
