// UTF-8 checks and the UTF-8 to UTF-16 conversion.
#include "Runtime/Utilities/UTF8.h"

namespace
{
// A stray continuation byte (0x80 to 0xBF) also gets 0 here and is left for IsLegalSequence to
// refuse. Leads from 0xF8 up keep their claimed length, so the cut-off check works on that length
// before legality is judged.
int TrailingBytesForLead(uint8_t lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

// Legality of one sequence of 1 to 4 bytes; longer forms are never legal.
bool IsLegalSequence(const uint8_t* s, int length)
{
    if (length > 4)
        return false;
    for (int i = length - 1; i >= 1; --i)
    {
        if (s[i] < 0x80 || s[i] > 0xBF)
            return false;
    }
    if (length > 1)
    {
        const uint8_t second = s[1];
        switch (s[0])
        {
        // A smaller second byte would be an overlong form: E0 9F BF is U+07FF, which fits in two
        // bytes.
        case 0xE0:
            if (second < 0xA0)
                return false;
            break;
        // ED A0 80 would be U+D800, the first surrogate.
        case 0xED:
            if (second > 0x9F)
                return false;
            break;
        // F0 8F BF BF is U+FFFF, which fits in three bytes.
        case 0xF0:
            if (second < 0x90)
                return false;
            break;
        // F4 90 80 80 would be 0x110000, one past the last code point.
        case 0xF4:
            if (second > 0x8F)
                return false;
            break;
        default:
            break;
        }
    }
    // Refuses lone continuation bytes, and C0 and C1, which could only encode values below 0x80 in
    // two bytes.
    if (s[0] >= 0x80 && s[0] < 0xC2)
        return false;
    return s[0] <= 0xF4;
}

constexpr uint32_t kOffsetsFromUTF8[6] = {0x00000000u, 0x00003080u, 0x000E2080u, 0x03C82080u, 0xFA082080u, 0x82082080u};
} // namespace

bool ConvertUTF8ToUTF16(std::string_view utf8, std::vector<uint16_t>& out)
{
    // One unit per input byte is always enough: up to three bytes give one unit, four bytes give
    // two. The surplus is trimmed at the end.
    out.resize(utf8.size());
    const uint8_t* source = reinterpret_cast<const uint8_t*>(utf8.data());
    const uint8_t* const end = source + utf8.size();
    size_t produced = 0;
    while (source < end)
    {
        const int extra = TrailingBytesForLead(*source);
        // Must come before the legality check, which reads all extra + 1 bytes.
        if (extra >= end - source)
            break; // source exhausted: keep what was converted
        if (!IsLegalSequence(source, extra + 1))
        {
            out.clear();
            return false;
        }
        uint32_t c = 0;
        for (int i = 0; i <= extra; ++i)
        {
            c += *source++;
            if (i < extra)
                c <<= 6;
        }
        // The loop adds whole bytes, marker bits included, and this takes the shifted markers off
        // in one step. C3 A9 sums to 0x3169; less 0x3080 that is 0xE9.
        c -= kOffsetsFromUTF8[extra];
        if (c < 0x10000)
        {
            out[produced++] = static_cast<uint16_t>(c);
        }
        else
        {
            // Splits the value into a surrogate pair: U+1F600 becomes 0xF600, whose top bits 0x3D
            // give D83D and low ten bits 0x200 give DE00.
            c -= 0x10000;
            out[produced++] = static_cast<uint16_t>(0xD800 + (c >> 10));
            out[produced++] = static_cast<uint16_t>(0xDC00 + (c & 0x3FF));
        }
    }
    out.resize(produced);
    return true;
}

bool IsValidUTF8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t codePoint = 0;
        uint32_t minimum = 0;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0)
        {
            length = 2, codePoint = lead & 0x1F, minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3, codePoint = lead & 0x0F, minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4, codePoint = lead & 0x07, minimum = 0x10000;
        }
        else
        {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // The minimum is the smallest value that needs this length, so C0 80, which decodes to 0,
        // fails against 0x80.
        if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}
