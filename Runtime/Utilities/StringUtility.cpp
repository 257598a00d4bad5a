// String helpers: ASCII case mapping, comparison and formatting.
#include "Runtime/Utilities/StringUtility.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string ToLowerCopy(std::string_view s)
{
    std::string out(s);
    ToLowerInPlace(out);
    return out;
}

std::string ToUpperCopy(std::string_view s)
{
    std::string out(s);
    ToUpperInPlace(out);
    return out;
}

void ToUpperInPlace(std::string& s)
{
    for (char& c : s)
        c = ToUpper(c);
}

void ToLowerInPlace(std::string& s)
{
    for (char& c : s)
        c = ToLower(c);
}

int StrICmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        // The casts fix the order whatever the signedness of plain char: byte 0xE9 becomes -23 and
        // sorts before 'a', which is 97.
        const signed char ca = static_cast<signed char>(ToLower(*a));
        const signed char cb = static_cast<signed char>(ToLower(*b));
        if (ca != cb)
            return ca - cb;
        // The bytes are equal here, so a zero means both strings ended. A shorter string has
        // already returned at its terminator: "ab" against "abc" gives 0 - 99 = -99.
        if (ca == 0)
            return 0;
    }
}

std::string ConcatCStrings(const char* a, const char* b)
{
    const size_t la = std::strlen(a);
    const size_t lb = std::strlen(b);
    std::string out;
    out.reserve(la + lb);
    out.append(a, la);
    out.append(b, lb);
    return out;
}

std::string FormatToString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = FormatToStringV(format, args);
    va_end(args);
    return out;
}

std::string FormatToStringV(const char* format, va_list args)
{
    char buffer[kFormatBufferSize];
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    if (written < 0)
        return std::string();
    // vsnprintf returns the length the whole text would have had, not what it stored. A 12000-byte
    // result therefore has to be limited to the 10239 bytes in the buffer, leaving out the
    // terminator.
    const size_t length =
        static_cast<size_t>(written) < sizeof(buffer) ? static_cast<size_t>(written) : sizeof(buffer) - 1;
    return std::string(buffer, length);
}

std::string FormatInt(int32_t value)
{
    return FormatToString("%li", static_cast<long>(value));
}

bool BeginsWith(std::string_view s, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    // The size test must come first: it keeps memcmp inside the view, which need not end in a zero
    // byte.
    return s.size() >= length && std::memcmp(s.data(), prefix, length) == 0;
}

long StringToLong(const std::string& s)
{
    return std::atol(s.c_str());
}
