// Managed exceptions requested by native code inside internal calls. A raise function
// does not return: it unwinds to the internal call's trampoline, which makes the managed
// exception pending once every destructor of the call has run; the runtime raises it
// when the call returns to managed code.
#pragma once

#include <string>

class ManagedExceptionRequest
{
public:
    enum Kind
    {
        kNullReference,
        kIndexOutOfRange,
        kSecurity,
        kVorix,
    };

    ManagedExceptionRequest(Kind kind, std::string message) : m_Kind(kind), m_Message(std::move(message)) {}

    Kind GetKind() const { return m_Kind; }
    const std::string& GetMessage() const { return m_Message; }
    // Creates the managed exception and makes it the thread's pending one.
    void SetPending() const;

private:
    Kind m_Kind;
    std::string m_Message;
};

// Formatted messages are cut to this many bytes minus one.
constexpr size_t kManagedExceptionMessageBufferSize = 5120;

// "System"."NullReferenceException" with an empty message.
[[noreturn]] void RaiseNullReferenceException();
[[noreturn]] void RaiseNullReferenceExceptionFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseIndexOutOfRangeExceptionFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "VorixEngine"."VorixException" of the engine assembly.
[[noreturn]] void RaiseVorixException(const char* format, ...) __attribute__((format(printf, 1, 2)));
