// ETC1 block compression by a small exhaustive search over modes, splits and tables.
#include "tools/DataBuilder/ETC1Encoder.h"

#include <algorithm>
#include <array>
#include <climits>

#include "Runtime/Graphics/ImageReference.h"

namespace
{
// The intensity modifiers of the format, by table codeword and pixel index value.
constexpr int kModifiers[8][4] = {
    {2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},     {13, 42, -13, -42},
    {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183},
};

using Color = std::array<int, 3>;

// The error starts at INT_MAX so that the first table tried replaces it. A real error is at most 8
// pixels * 3 channels * 255 * 255 = 1560600, so neither a half's sum nor a block's can overflow an
// int.
struct HalfFit
{
    int table = 0;
    int error = INT_MAX;
    // Index value of each of the half's eight pixels, in the order the half lists them.
    std::array<int, 8> indices{};
};

// A candidate encoding as two 32-bit words: high holds the base colours, the two table codewords
// and the mode and flip bits, low the pixel indices.
struct BlockFit
{
    int error = INT_MAX;
    uint32_t high = 0;
    uint32_t low = 0;
};

int Clamp255(int value)
{
    return std::clamp(value, 0, 255);
}

// The pixel positions (x, y) of each half: the left and right column pairs, or with the flip
// the first and last row pairs.
void HalfPositions(bool flip, int half, std::array<std::pair<int, int>, 8>& positions)
{
    int n = 0;
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            // Either split gives each half exactly eight pixels, listed row by row. FitHalf stores
            // its indices in this order and PackBlock reads them back through the same list, so
            // the order must stay the same for both.
            const int side = flip ? (y < 2 ? 0 : 1) : (x < 2 ? 0 : 1);
            if (side == half)
                positions[static_cast<size_t>(n++)] = {x, y};
        }
    }
}

Color PixelAt(const uint8_t* pixels, int x, int y)
{
    const uint8_t* p = pixels + (y * 4 + x) * 4;
    return {p[0], p[1], p[2]};
}

Color Average(const uint8_t* pixels, const std::array<std::pair<int, int>, 8>& positions)
{
    Color sum{0, 0, 0};
    for (const auto& [x, y] : positions)
    {
        const Color c = PixelAt(pixels, x, y);
        for (size_t i = 0; i < 3; ++i)
            sum[i] += c[i];
    }
    // Adding 4 rounds to nearest: a sum of 1020 gives 128. The largest sum, 2040, still gives 255.
    for (int& channel : sum)
        channel = (channel + 4) / 8;
    return sum;
}

// The best table and per-pixel indices for a half drawn from the base colour.
HalfFit FitHalf(const uint8_t* pixels, const std::array<std::pair<int, int>, 8>& positions, const Color& base)
{
    HalfFit best;
    for (int table = 0; table < 8; ++table)
    {
        HalfFit fit;
        fit.table = table;
        fit.error = 0;
        for (size_t p = 0; p < positions.size(); ++p)
        {
            const Color c = PixelAt(pixels, positions[p].first, positions[p].second);
            int bestError = INT_MAX;
            for (int index = 0; index < 4; ++index)
            {
                int error = 0;
                for (size_t i = 0; i < 3; ++i)
                {
                    // One modifier shifts all three channels alike, and the clamp repeats what a
                    // decoder does, so the error is measured against the colour that will be
                    // shown.
                    const int d = Clamp255(base[i] + kModifiers[table][index]) - c[i];
                    error += d * d;
                }
                // The strict comparison keeps the lowest index on a tie; the table choice below
                // does the same with the lowest table.
                if (error < bestError)
                {
                    bestError = error;
                    fit.indices[p] = index;
                }
            }
            fit.error += bestError;
        }
        if (fit.error < best.error)
            best = fit;
    }
    return best;
}

// Scales 0..255 to 0..maximum, rounded to nearest: 128 becomes 8 for a maximum of 15 and 16 for
// 31.
int Quantize(int value, int maximum)
{
    return (value * maximum + 127) / 255;
}

// Repeats the four bits so that the range's ends are reached: 8 becomes 136 and 15 becomes 255.
int Expand4(int value)
{
    return (value << 4) | value;
}

// Fills the low three bits with the top three of the five: 16 becomes 132 and 31 becomes 255.
int Expand5(int value)
{
    return ((value << 3) | (value >> 2)) & 0xFF;
}

// Fits both halves from their base colours and packs the block; colourBits are the mode's
// colour fields of the high word already in place.
BlockFit PackBlock(const uint8_t* pixels, bool flip, const Color bases[2], uint32_t colourBits, bool differential)
{
    BlockFit block;
    block.high = colourBits | (differential ? 2u : 0u) | (flip ? 1u : 0u);
    block.error = 0;
    for (int half = 0; half < 2; ++half)
    {
        std::array<std::pair<int, int>, 8> positions;
        HalfPositions(flip, half, positions);
        const HalfFit fit = FitHalf(pixels, positions, bases[half]);
        block.error += fit.error;
        // The first half's table codeword takes bits 5 to 7, the second's bits 2 to 4, just above
        // the mode and flip bits.
        block.high |= static_cast<uint32_t>(fit.table) << (half == 0 ? 5 : 2);
        for (size_t p = 0; p < positions.size(); ++p)
        {
            // The format numbers pixels down the columns, unlike the row order of the input. Pixel
            // (1, 2) is number 6: its index's high bit goes to bit 22 of the low word and its low
            // bit to bit 6.
            const uint32_t bit = static_cast<uint32_t>(positions[p].first * 4 + positions[p].second);
            const uint32_t index = static_cast<uint32_t>(fit.indices[p]);
            block.low |= ((index >> 1) & 1u) << (16 + bit);
            block.low |= (index & 1u) << bit;
        }
    }
    return block;
}

// Individual mode: each half has its own base with 4 bits a channel, so any pair of averages can
// be stored.
BlockFit EncodeIndividual(const uint8_t* pixels, bool flip, const Color averages[2])
{
    Color bases[2];
    uint32_t bits = 0;
    for (int half = 0; half < 2; ++half)
    {
        for (size_t i = 0; i < 3; ++i)
        {
            const int q = Quantize(averages[half][i], 15);
            // The fit must start from the expanded colour, not the average, because the expanded
            // one is all a decoder can rebuild.
            bases[half][i] = Expand4(q);
            // Red of the two halves lands at bits 28 and 24, green at 20 and 16, blue at 12 and 8.
            bits |= static_cast<uint32_t>(q) << (28 - 8 * static_cast<int>(i) - 4 * half);
        }
    }
    return PackBlock(pixels, flip, bases, bits, false);
}

// Only when the second colour lies within the 3-bit difference of the first.
bool EncodeDifferential(const uint8_t* pixels, bool flip, const Color averages[2], BlockFit& block)
{
    Color bases[2];
    uint32_t bits = 0;
    for (size_t i = 0; i < 3; ++i)
    {
        const int first = Quantize(averages[0][i], 31);
        const int second = Quantize(averages[1][i], 31);
        const int difference = second - first;
        // Three bits in two's complement hold -4 to 3. With a first value of 16, a second of 12
        // fits but 20 does not; one channel out of range rules the mode out, and block is left as
        // it was.
        if (difference < -4 || difference > 3)
            return false;
        bases[0][i] = Expand5(first);
        bases[1][i] = Expand5(second);
        const int shift = 27 - 8 * static_cast<int>(i);
        bits |= static_cast<uint32_t>(first) << shift;
        // The mask keeps the low three bits of a negative difference, so -4 is stored as 4. The
        // field lies directly below the channel's five-bit value: red at bits 27 and 24, green at
        // 19 and 16, blue at 11 and 8.
        bits |= (static_cast<uint32_t>(difference) & 7u) << (shift - 3);
    }
    block = PackBlock(pixels, flip, bases, bits, true);
    return true;
}
} // namespace

// Compares up to four candidates by total squared error. On a tie the earlier one stays: unflipped
// before flipped, and individual before differential within a split.
void ETC1Encoder::EncodeBlock(const uint8_t* pixels, uint8_t* destination)
{
    BlockFit best;
    for (bool flip : {false, true})
    {
        Color averages[2];
        for (int half = 0; half < 2; ++half)
        {
            std::array<std::pair<int, int>, 8> positions;
            HalfPositions(flip, half, positions);
            averages[half] = Average(pixels, positions);
        }
        const BlockFit individual = EncodeIndividual(pixels, flip, averages);
        if (individual.error < best.error)
            best = individual;
        BlockFit differential;
        if (EncodeDifferential(pixels, flip, averages, differential) && differential.error < best.error)
            best = differential;
    }
    // Written byte by byte from the top, so the result does not depend on the machine's byte
    // order.
    for (int i = 0; i < 4; ++i)
    {
        destination[i] = static_cast<uint8_t>(best.high >> (24 - 8 * i));
        destination[4 + i] = static_cast<uint8_t>(best.low >> (24 - 8 * i));
    }
}

void ETC1Encoder::EncodeImage(const ImageReference& source, uint8_t* destination)
{
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    uint8_t block[16 * 4];
    for (int by = 0; by < (height + 3) / 4; ++by)
    {
        for (int bx = 0; bx < (width + 3) / 4; ++bx)
        {
            for (int y = 0; y < 4; ++y)
            {
                // Rows past the edge repeat the last one, so the read never leaves the image.
                // Columns are clamped likewise: in an image 5 wide, the second block takes column
                // 4 four times.
                const uint8_t* row = source.GetRowPtr(std::min(by * 4 + y, height - 1));
                for (int x = 0; x < 4; ++x)
                    std::copy_n(row + std::min(bx * 4 + x, width - 1) * 4, 4, block + (y * 4 + x) * 4);
            }
            EncodeBlock(block, destination);
            destination += kBlockBytes;
        }
    }
}
