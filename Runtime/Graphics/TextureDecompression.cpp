// ETC1 block decoding as defined by OES_compressed_ETC1_RGB8_texture.
#include "Runtime/Graphics/TextureDecompression.h"

#include "Runtime/Utilities/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace
{
// Each row of intensity modifiers sorted from the most negative to the most positive.
constexpr int kModifierTable[8][4] = {
    {-8, -2, 2, 8},     {-17, -5, 5, 17},   {-29, -9, 9, 29},     {-42, -13, 13, 42},
    {-60, -18, 18, 60}, {-80, -24, 24, 80}, {-106, -33, 33, 106}, {-183, -47, 47, 183},
};
// Pixel index value (most significant bit x 2 + least significant bit) to position in a sorted row.
constexpr int kIndexToModifier[4] = {2, 3, 1, 0};

// A block stores 16 pixels in 64 bits, so block n of a level starts at byte n * 8.
constexpr int kBlockBytes = 8;

struct BaseColors
{
    // Indexed by sub-block, then by channel in the order red, green, blue; the values are already
    // widened to 8 bits.
    int color[2][3];
};

// Repeats the nibble in both halves, so 0 stays 0, 0xA becomes 0xAA and 0xF reaches the full 0xFF.
// The argument must not exceed 0xF, as nothing is masked here.
int ExtendNibble(uint32_t nibble)
{
    return static_cast<int>((nibble << 4) | nibble);
}

// A 5-bit value (possibly out of range after adding a difference) to 8 bits, keeping the low 8 bits.
int ExtendFiveBits(int value)
{
    // The top three bits are repeated at the bottom: 31 gives 248 | 7 = 255 and 16 gives 128 | 4 =
    // 132. The mask matters for sums outside 0..31, where 32 gives 264 and keeps 8.
    return ((value << 3) | (value >> 2)) & 0xFF;
}

// Reads three bits as two's complement: bit 2 weighs -4, so 3 stays 3, 4 gives -4 and 7 gives 3 -
// 4 = -1. Higher bits are ignored, which lets the caller pass a whole colour byte.
int SignedThreeBits(uint32_t bits)
{
    return static_cast<int>(bits & 3) - static_cast<int>(bits & 4);
}

BaseColors DecodeBaseColors(uint32_t high)
{
    BaseColors base;
    const uint32_t bytes[3] = {high >> 24, (high >> 16) & 0xFF, (high >> 8) & 0xFF}; // red, green, blue
    // This bit selects the differential layout, five bits of colour and a signed three-bit
    // difference per channel, instead of two separate four-bit colours.
    if ((high & 2) != 0)
    {
        for (int c = 0; c < 3; ++c)
        {
            const int first = static_cast<int>(bytes[c] >> 3);
            base.color[0][c] = ExtendFiveBits(first);
            // The difference is added before widening. A byte of 0x87 holds 16 and -1: the first
            // colour is 132, the second comes from 15 and is 120 | 3 = 123.
            base.color[1][c] = ExtendFiveBits(first + SignedThreeBits(bytes[c]));
        }
        return base;
    }
    for (int c = 0; c < 3; ++c)
    {
        base.color[0][c] = ExtendNibble(bytes[c] >> 4);
        base.color[1][c] = ExtendNibble(bytes[c] & 0xF);
    }
    return base;
}

// One modifier moves all three channels, and clamping keeps a channel from spilling into its
// neighbour: 250 + 47 gives 255. Red ends up in the lowest byte and alpha is 255.
uint32_t PackPixel(const int base[3], int modifier)
{
    const uint32_t r = static_cast<uint32_t>(std::clamp(base[0] + modifier, 0, 255));
    const uint32_t g = static_cast<uint32_t>(std::clamp(base[1] + modifier, 0, 255));
    const uint32_t b = static_cast<uint32_t>(std::clamp(base[2] + modifier, 0, 255));
    return r | g << 8 | b << 16 | 0xFF000000u;
}

// Block number `index` of the level; bytes past the end of the data read as zero.
void ReadBlock(const uint8_t* source, size_t sourceSize, size_t index, uint32_t& high, uint32_t& low)
{
    // Zeroed first so that a cut-off block is complete: with 12 bytes of data, block 1 gets bytes
    // 8 to 11 and a low word of 0.
    uint8_t bytes[kBlockBytes] = {};
    const size_t offset = index * kBlockBytes;
    if (offset < sourceSize)
        std::memcpy(bytes, source + offset, std::min<size_t>(kBlockBytes, sourceSize - offset));
    high = ReadBigEndian32(bytes);
    low = ReadBigEndian32(bytes + 4);
}

void DecompressETC1(int width, int height, const uint8_t* source, size_t sourceSize, int destinationWidth,
                    int destinationHeight, uint32_t* destination)
{
    // Rounded up, so a partly used block counts: a width of 5 needs 2 blocks.
    const int blocksX = (width + 3) / 4;
    const int blocksY = (height + 3) / 4;
    for (int by = 0; by < blocksY; ++by)
    {
        for (int bx = 0; bx < blocksX; ++bx)
        {
            const int x = bx * 4;
            const int y = by * 4;
            if (x >= destinationWidth || y >= destinationHeight)
                continue;
            // Counted in blocks of the source level, so blocks skipped above for lying outside the
            // destination do not shift the ones that follow.
            const size_t blockIndex = static_cast<size_t>(by) * blocksX + bx;
            uint32_t high;
            uint32_t low;
            ReadBlock(source, sourceSize, blockIndex, high, low);
            // Direct decoding writes all 16 pixels, so it is used only when the whole square fits;
            // otherwise it would run into the next row or past the buffer.
            if (x + 4 <= destinationWidth && y + 4 <= destinationHeight)
            {
                DecodeETC1Block(high, low, destination, destinationWidth, x, y);
                continue;
            }
            // A block on the destination's right or bottom edge: decode aside, copy what fits.
            uint32_t block[16];
            DecodeETC1Block(high, low, block, 4, 0, 0);
            // With a destination 6 pixels wide, the block at x = 4 copies 2 columns.
            const int columns = std::min(4, destinationWidth - x);
            const int rows = std::min(4, destinationHeight - y);
            for (int row = 0; row < rows; ++row)
                std::memcpy(destination + static_cast<size_t>(y + row) * destinationWidth + x, block + row * 4,
                            sizeof(uint32_t) * columns);
        }
    }
}
} // namespace

// Works out the eight colours the block can contain first, so that each pixel is only a table
// lookup by sub-block and index.
void DecodeETC1Block(uint32_t high, uint32_t low, uint32_t* destination, int stride, int x, int y)
{
    const BaseColors base = DecodeBaseColors(high);
    const int codewords[2] = {static_cast<int>((high >> 5) & 7), static_cast<int>((high >> 2) & 7)};
    // The four colours of each sub-block, by pixel index value.
    uint32_t colors[2][4];
    for (int subBlock = 0; subBlock < 2; ++subBlock)
    {
        for (int index = 0; index < 4; ++index)
            colors[subBlock][index] =
                PackPixel(base.color[subBlock], kModifierTable[codewords[subBlock]][kIndexToModifier[index]]);
    }
    // With this bit set the sub-blocks are the upper and lower halves of the block, otherwise the
    // left and right halves.
    const bool flip = (high & 1) != 0;
    for (int py = 0; py < 4; ++py)
    {
        uint32_t* row = destination + static_cast<ptrdiff_t>(y + py) * stride + x;
        for (int px = 0; px < 4; ++px)
        {
            // Pixels are numbered down the columns: px = 1, py = 2 is pixel 6, whose low index bit
            // is bit 6 and whose high one is bit 22.
            const int p = px * 4 + py;
            const uint32_t index = ((low >> (p + 16)) & 1) << 1 | ((low >> p) & 1);
            const int subBlock = flip ? (py >> 1) : (px >> 1);
            row[px] = colors[subBlock][index];
        }
    }
}

void DecompressTextureBlocks(TextureFormat format, int width, int height, const uint8_t* source, size_t sourceSize,
                             int destinationWidth, int destinationHeight, uint32_t* destination)
{
    if (format != kTexFormatETC_RGB4 || width <= 0 || height <= 0 || destinationWidth <= 0 || destinationHeight <= 0)
        return;
    // A null source counts as no data. Every block then decodes from two zero words: base colour 0
    // and modifier 2, so each pixel is (2, 2, 2, 255).
    if (source == nullptr)
        sourceSize = 0;
    DecompressETC1(width, height, source, sourceSize, destinationWidth, destinationHeight, destination);
}
