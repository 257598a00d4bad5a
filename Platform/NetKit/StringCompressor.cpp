// Length-prefixed string coding of the kit.
#include "Platform/NetKit/StringCompressor.h"

#include "Platform/NetKit/BitStream.h"

#include <algorithm>
#include <cstring>

namespace NetKit
{
// Writes a string as a 16-bit byte count and its bytes, and reads it back into a fixed buffer with
// a terminator.
void StringCompressor::EncodeString(const char* text, uint32_t maxCharsToWrite, BitStream& output, uint8_t)
{
    // One byte is kept for the reader's terminator: a limit of 4 cuts "abcdef" to "abc".
    const size_t limit = maxCharsToWrite > 0 ? std::min<size_t>(maxCharsToWrite - 1, 0xFFFF) : 0;
    const size_t length = text != nullptr ? std::min(std::strlen(text), limit) : 0;
    output.Write(static_cast<uint16_t>(length));
    output.WriteBytes(text, length);
}

bool StringCompressor::DecodeString(char* output, uint32_t maxCharsToWrite, BitStream& input, uint8_t)
{
    if (maxCharsToWrite == 0)
        return false;
    output[0] = '\0';
    uint16_t length = 0;
    // A count equal to the buffer size is refused too, as the terminator would not fit.
    if (!input.Read(length) || length >= maxCharsToWrite)
        return false;
    if (!input.ReadBytes(output, length))
        return false;
    output[length] = '\0';
    return true;
}
} // namespace NetKit
