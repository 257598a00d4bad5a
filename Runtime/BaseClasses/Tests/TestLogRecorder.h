// The tests' one recorder of the log: while it lives, every message that reaches the log sink is
// kept, with the errors (and failed assertions) and the warnings also apart. One recorder at a
// time: it owns the sink's callback.
#pragma once

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

class TestLogRecorder
{
public:
    // Which threads' messages reach the recorder: the main thread's only, or any thread's.
    enum Threads
    {
        kMainThreadOnly,
        kAnyThread,
    };

    explicit TestLogRecorder(Threads threads = kAnyThread)
    {
        Clear();
        SetLogCallback(&Record, threads == kAnyThread);
    }
    ~TestLogRecorder() { SetLogCallback(nullptr, false); }
    TestLogRecorder(const TestLogRecorder&) = delete;
    TestLogRecorder& operator=(const TestLogRecorder&) = delete;

    const std::vector<std::string>& GetMessages() const { return Log().messages; }
    const std::vector<std::string>& Errors() const { return Log().errors; }
    const std::vector<std::string>& Warnings() const { return Log().warnings; }

    bool HasMessage(const std::string& message) const
    {
        return std::find(GetMessages().begin(), GetMessages().end(), message) != GetMessages().end();
    }
    bool HasErrorContaining(const std::string& text) const
    {
        return std::any_of(Errors().begin(), Errors().end(), [&](const std::string& e) { return Has(e, text); });
    }
    size_t CountContaining(const std::string& text) const
    {
        return static_cast<size_t>(std::count_if(GetMessages().begin(), GetMessages().end(),
                                                 [&](const std::string& m) { return Has(m, text); }));
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(Log().mutex);
        Log().messages.clear();
        Log().errors.clear();
        Log().warnings.clear();
    }

private:
    struct Recorded
    {
        std::mutex mutex;
        std::vector<std::string> messages;
        std::vector<std::string> errors;
        std::vector<std::string> warnings;
    };

    static Recorded& Log()
    {
        static Recorded recorded;
        return recorded;
    }
    static bool Has(const std::string& message, const std::string& text)
    {
        return message.find(text) != std::string::npos;
    }

    static void Record(const std::string& message, const std::string&, int32_t logType)
    {
        std::lock_guard<std::mutex> lock(Log().mutex);
        Log().messages.push_back(message);
        if (logType == kLogTypeError || logType == kLogTypeAssert)
            Log().errors.push_back(message);
        else if (logType == kLogTypeWarning)
            Log().warnings.push_back(message);
    }
};
