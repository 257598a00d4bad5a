// Records the messages that reach the log sink while it is alive.
#pragma once

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <string>
#include <vector>

class TestLogRecorder
{
public:
    TestLogRecorder()
    {
        Messages().clear();
        SetLogCallback(&Record, true);
    }
    ~TestLogRecorder() { SetLogCallback(nullptr, false); }
    TestLogRecorder(const TestLogRecorder&) = delete;
    TestLogRecorder& operator=(const TestLogRecorder&) = delete;

    const std::vector<std::string>& GetMessages() const { return Messages(); }
    size_t CountContaining(const std::string& text) const
    {
        return static_cast<size_t>(std::count_if(Messages().begin(), Messages().end(), [&](const std::string& m) {
            return m.find(text) != std::string::npos;
        }));
    }

private:
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    static void Record(const std::string& message, const std::string&, int32_t) { Messages().push_back(message); }
};
