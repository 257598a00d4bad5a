// The kit's string coding on a bit stream: a 16-bit byte count and the bytes. Both ends use
// the same limit; longer strings are cut to the limit minus one byte.
#pragma once

#include <cstdint>

namespace NetKit
{
class BitStream;

class StringCompressor
{
public:
    // language is accepted for the callers' shape; one coding serves every language.
    static void EncodeString(const char* text, uint32_t maxCharsToWrite, BitStream& output, uint8_t language = 0);
    // Writes at most maxCharsToWrite bytes including the terminator; false when the stream
    // is too short or holds a count that does not fit the buffer (the output is then empty).
    static bool DecodeString(char* output, uint32_t maxCharsToWrite, BitStream& input, uint8_t language = 0);
};
} // namespace NetKit
