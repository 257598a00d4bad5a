// Formatting and raising the managed exceptions of internal calls.
#include "Runtime/Mono/ManagedExceptions.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "Runtime/Mono/EngineAssembly.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// A cut inside a multi-byte UTF-8 sequence would leave text the runtime refuses.
void DropIncompleteUTF8Tail(std::string& text)
{
    // Walks back over continuation bytes, those of the form 10xxxxxx, to the byte that leads the
    // last sequence. At most four are passed, as a sequence has no more bytes than that.
    size_t lead = text.size();
    while (lead > 0 && text.size() - lead < 4 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return;
    --lead;
    const unsigned char byte = static_cast<unsigned char>(text[lead]);
    size_t length = 1;
    if ((byte & 0xE0) == 0xC0)
        length = 2;
    else if ((byte & 0xF0) == 0xE0)
        length = 3;
    else if ((byte & 0xF8) == 0xF0)
        length = 4;
    // For "a" followed by E2 82, the lead E2 is at 1 and announces 3 bytes, but only 2 remain, so
    // the text is cut back to "a". A complete last sequence is kept.
    if (text.size() - lead < length)
        text.resize(lead);
}

std::string FormatMessage(const char* format, va_list args)
{
    char buffer[kManagedExceptionMessageBufferSize];
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    // The return value is the length the whole text needed, not what was stored. If 6000 were
    // needed, the 5119 bytes before the terminator are taken; a negative value, a formatting
    // error, gives an empty message.
    std::string message(buffer, written < 0 ? 0 : std::min<size_t>(written, sizeof(buffer) - 1));
    // Equality counts as cut too, since the terminator takes the last byte of the buffer.
    if (written >= static_cast<int>(sizeof(buffer)))
        DropIncompleteUTF8Tail(message);
    return message;
}

MonoException* CreateException(ManagedExceptionRequest::Kind kind, const char* message)
{
    switch (kind)
    {
    case ManagedExceptionRequest::kNullReference:
        return mono_exception_from_name_msg(mono_get_corlib(), "System", "NullReferenceException", message);
    case ManagedExceptionRequest::kIndexOutOfRange:
        return mono_exception_from_name_msg(mono_get_corlib(), "System", "IndexOutOfRangeException", message);
    case ManagedExceptionRequest::kSecurity:
        return mono_exception_from_name_msg(mono_get_corlib(), "System.Security", "SecurityException", message);
    case ManagedExceptionRequest::kVorix:
        break;
    }
    // The runtime aborts the process when asked for a class it cannot find by name.
    MonoImage* engine = GetEngineAssembly().GetImage();
    // The class is looked up before it is named to the runtime. Without a bound image or the
    // class, a System.Exception with the same message is raised instead.
    if (engine != nullptr && mono_class_from_name(engine, "VorixEngine", "VorixException") != nullptr)
        return mono_exception_from_name_msg(engine, "VorixEngine", "VorixException", message);
    ErrorString("VorixEngine.VorixException is missing; raising System.Exception instead");
    return mono_exception_from_name_msg(mono_get_corlib(), "System", "Exception", message);
}
} // namespace

void ManagedExceptionRequest::SetPending() const
{
    // The second argument lets this exception replace one already pending on the thread.
    mono_runtime_set_pending_exception(CreateException(m_Kind, m_Message.c_str()), true);
}

void RaiseNullReferenceException()
{
    throw ManagedExceptionRequest(ManagedExceptionRequest::kNullReference, std::string());
}

void RaiseNullReferenceExceptionFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = FormatMessage(format, args);
    va_end(args);
    // The message is an owned string by now, so nothing that format or its arguments pointed to
    // has to survive the unwinding.
    throw ManagedExceptionRequest(ManagedExceptionRequest::kNullReference, std::move(message));
}

void RaiseIndexOutOfRangeExceptionFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = FormatMessage(format, args);
    // The argument list must be closed before the throw, which leaves the function without
    // returning here.
    va_end(args);
    throw ManagedExceptionRequest(ManagedExceptionRequest::kIndexOutOfRange, std::move(message));
}

void RaiseSecurityException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = FormatMessage(format, args);
    va_end(args);
    throw ManagedExceptionRequest(ManagedExceptionRequest::kSecurity, std::move(message));
}

void RaiseVorixException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = FormatMessage(format, args);
    va_end(args);
    // Only the kind is recorded here; the managed class is looked up later, in SetPending.
    throw ManagedExceptionRequest(ManagedExceptionRequest::kVorix, std::move(message));
}
