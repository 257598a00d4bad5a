// Bytes as lowercase hex text for test expectations and failure messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Two digits per byte in one run; with bytesPerLine, a space after each byte but the last of a
// line, which ends with a line break instead.
inline std::string HexText(const uint8_t* bytes, size_t count, size_t bytesPerLine = 0)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i)
    {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0xF]);
        if (bytesPerLine != 0)
            text.push_back(i % bytesPerLine == bytesPerLine - 1 ? '\n' : ' ');
    }
    return text;
}
