// ASCII case mapping, case-insensitive comparison, formatting into strings and
// number conversion: the small set of string helpers every subsystem uses.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

// Only 'A'..'Z' and 'a'..'z' change; bytes of 128 and above are left alone.
constexpr char ToLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

constexpr char ToUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

std::string ToLowerCopy(std::string_view s);
std::string ToUpperCopy(std::string_view s);
void ToUpperInPlace(std::string& s);
void ToLowerInPlace(std::string& s);

// Compares lower-cased bytes as signed 8-bit values; the difference of the first
// differing pair, 0 when both strings end together.
int StrICmp(const char* a, const char* b);

std::string ConcatCStrings(const char* a, const char* b);

// printf-style formatting; output is cut at kFormatBufferSize - 1 bytes.
constexpr size_t kFormatBufferSize = 10240;
std::string FormatToString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatToStringV(const char* format, va_list args);

std::string FormatInt(int32_t value);

bool BeginsWith(std::string_view s, const char* prefix);

// atol semantics: leading white space skipped, digits up to the first non-digit.
long StringToLong(const std::string& s);
