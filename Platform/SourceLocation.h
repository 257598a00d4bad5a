// The call site a reporter captures by default argument: std::source_location where the standard
// library provides it, otherwise the same few members over the compiler's location builtins
// (libstdc++ 12 declares nothing in <source_location> for a compiler without
// __builtin_source_location, such as clang 14).
#pragma once

#include <cstdint>
#if __has_include(<source_location>)
#include <source_location>
#endif

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
class SourceLocation
{
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            const char* function = __builtin_FUNCTION(),
                                            std::uint_least32_t line = __builtin_LINE(),
                                            std::uint_least32_t column = __builtin_COLUMN()) noexcept
    {
        SourceLocation where;
        where.m_File = file;
        where.m_Function = function;
        where.m_Line = line;
        where.m_Column = column;
        return where;
    }

    constexpr const char* file_name() const noexcept { return m_File; }
    constexpr const char* function_name() const noexcept { return m_Function; }
    constexpr std::uint_least32_t line() const noexcept { return m_Line; }
    constexpr std::uint_least32_t column() const noexcept { return m_Column; }

private:
    const char* m_File = "";
    const char* m_Function = "";
    std::uint_least32_t m_Line = 0;
    std::uint_least32_t m_Column = 0;
};
#endif
