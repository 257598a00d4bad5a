// Row kernels: fixed against general conversions, alpha widenings, run and tail paths, bilinear blends.
#include "Runtime/Graphics/Blitter/Blitter.h"
#include "Runtime/Graphics/Blitter/BlitterRowKernels.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Checks the blitter's row kernels against each other and against values worked out by hand. Small
// helpers pack pixels into byte rows; one conversion helper goes through the public Blit call, the
// other fetches the general kernel and fills its context itself, so the two results can be
// compared. Further tests call kernels directly with a job that names the rows, the pixel count
// and the 16.16 source position. Random input uses fixed seeds, so a failure repeats. A page that
// faults on access catches reads past the end of a row.
uint32_t Read(const std::vector<uint8_t>& bytes, size_t index, int size, size_t offset = 0)
{
    // Starts at zero because a pixel of 1 to 3 bytes fills only the low bytes on a little-endian
    // machine.
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset + index * size, size);
    return value;
}

void Write(std::vector<uint8_t>& bytes, size_t index, int size, uint32_t value, size_t offset = 0)
{
    // Index counts pixels while offset counts bytes, so a row can start at an odd address; memcpy
    // makes that legal.
    std::memcpy(bytes.data() + offset + index * size, &value, size);
}

PixelFormat Canonical(CanonicalLayout layout)
{
    return GetCanonicalPixelFormat(layout);
}

// One pixel through a one-pixel blit between two canonical layouts; stretch uses a 2-to-1 blit.
uint32_t ConvertOne(CanonicalLayout from, CanonicalLayout to, uint32_t value, bool stretch)
{
    const PixelFormat source = Canonical(from);
    const PixelFormat destination = Canonical(to);
    const int sourceBytes = source.GetBytesPerPixel();
    const int destinationBytes = destination.GetBytesPerPixel();
    // Two equal pixels, so the 2-to-1 blit gives the same answer whichever column it samples.
    std::vector<uint8_t> in(2 * sourceBytes);
    Write(in, 0, sourceBytes, value);
    Write(in, 1, sourceBytes, value);
    std::vector<uint8_t> out(destinationBytes);
    // The row pitch covers both pixels even when the direct blit declares a source one pixel wide.
    Blitter::Blit(BlitterSurface(1, 1, destinationBytes, destination, out.data()),
                  BlitterSurface(stretch ? 2 : 1, 1, 2 * sourceBytes, source, in.data()), stretch ? 1 : 0);
    return Read(out, 0, destinationBytes);
}

// The general conversion of the same pair, run through its kernel with descriptors set up by hand.
uint32_t ConvertGeneral(CanonicalLayout from, CanonicalLayout to, uint32_t value)
{
    const PixelFormat source = Canonical(from);
    const PixelFormat destination = Canonical(to);
    // The general kernel is chosen by pixel sizes alone, so the position and width of each channel
    // must come from these descriptors.
    BlitterContext context;
    context.red = ChannelDescriptor::FromMasks(source.GetRedMask(), destination.GetRedMask());
    context.green = ChannelDescriptor::FromMasks(source.GetGreenMask(), destination.GetGreenMask());
    context.blue = ChannelDescriptor::FromMasks(source.GetBlueMask(), destination.GetBlueMask());
    context.alpha = ChannelDescriptor::FromMasks(source.GetAlphaMask(), destination.GetAlphaMask());
    // A source without alpha has nothing to convert, so all alpha bits of the destination are set
    // and the pixel comes out opaque.
    context.fill = source.HasAlpha() ? 0 : destination.GetAlphaMask();
    std::vector<uint8_t> in(source.GetBytesPerPixel());
    std::vector<uint8_t> out(destination.GetBytesPerPixel());
    Write(in, 0, source.GetBytesPerPixel(), value);
    BlitterJob job;
    job.source = in.data();
    job.destination = out.data();
    job.count = 1;
    GetConversionKernel(kBlitterModeConvert, source.GetBytesPerPixel(), destination.GetBytesPerPixel())(context, job);
    return Read(out, 0, destination.GetBytesPerPixel());
}

// These pairs widen alpha by repeating its bits, which the general conversion does not match.
// Their alpha is left out of that comparison and checked by value in AlphaWidenings.
bool HasAlphaRule(CanonicalLayout from, CanonicalLayout to)
{
    return (from == kLayoutARGB1555 && (to == kLayoutARGB4444 || to == kLayoutARGB8888)) ||
           (from == kLayoutARGB4444 && to == kLayoutARGB8888);
}
} // namespace

// The fixed kernels compute what the general conversion computes, except the three alpha
// widenings that repeat bits; direct and stretch kernels agree.
TEST(BlitterRowKernelTest, FixedKernelsMatchTheGeneralConversion)
{
    std::mt19937 random(5);
    // Walks every ordered pair, relying on the layout enumerators from RGB332 to ARGB8888 being
    // consecutive.
    for (int from = kLayoutRGB332; from <= kLayoutARGB8888; ++from)
    {
        for (int to = kLayoutRGB332; to <= kLayoutARGB8888; ++to)
        {
            if (from == to)
                continue;
            const CanonicalLayout source = static_cast<CanonicalLayout>(from);
            const CanonicalLayout destination = static_cast<CanonicalLayout>(to);
            // Both fixed kernels must exist; without them the comparison below would say nothing
            // about fixed conversions.
            ASSERT_NE(GetFixedConversionKernel(kBlitterModeConvert, source, destination), nullptr);
            ASSERT_NE(GetFixedConversionKernel(kBlitterModeConvertStretch, source, destination), nullptr);
            // Keeps bits that belong to no channel at zero, so the inputs are valid pixels of the
            // source layout.
            const uint32_t mask = Canonical(source).GetRedMask() | Canonical(source).GetGreenMask() |
                                  Canonical(source).GetBlueMask() | Canonical(source).GetAlphaMask();
            for (int i = 0; i < 64; ++i)
            {
                const uint32_t value = static_cast<uint32_t>(random()) & mask;
                const uint32_t direct = ConvertOne(source, destination, value, false);
                EXPECT_EQ(ConvertOne(source, destination, value, true), direct) << from << " to " << to;
                const uint32_t alphaMask = Canonical(destination).GetAlphaMask();
                const uint32_t general = ConvertGeneral(source, destination, value);
                // Colour must still match exactly for the widening pairs; only the alpha bits are
                // masked away.
                if (HasAlphaRule(source, destination))
                    EXPECT_EQ(direct & ~alphaMask, general & ~alphaMask) << from << " to " << to;
                else
                    EXPECT_EQ(direct, general) << from << " to " << to << " value " << std::hex << value;
            }
        }
    }
    // Intensity sources and equal layouts have no fixed conversion, and neither RGB332 nor
    // Intensity8 has a fixed bilinear kernel.
    EXPECT_EQ(GetFixedConversionKernel(kBlitterModeConvert, kLayoutIntensity8, kLayoutRGB565), nullptr);
    EXPECT_EQ(GetFixedConversionKernel(kBlitterModeConvert, kLayoutRGB565, kLayoutRGB565), nullptr);
    EXPECT_EQ(GetFixedBilinearKernel(kLayoutRGB332), nullptr);
    EXPECT_EQ(GetFixedBilinearKernel(kLayoutIntensity8), nullptr);
}

TEST(BlitterRowKernelTest, AlphaWidenings)
{
    // The single alpha bit is repeated into all four: 1 becomes 0xF.
    EXPECT_EQ(ConvertOne(kLayoutARGB1555, kLayoutARGB4444, 0x8000, false), 0xF000u);
    EXPECT_EQ(ConvertOne(kLayoutARGB1555, kLayoutARGB8888, 0x8000, true), 0xFF000000u);
    // Four bits are doubled into eight, so 1 becomes 0x11, where a plain shift would give 0x10.
    // That way 0xF reaches the full 0xFF in the next check.
    EXPECT_EQ(ConvertOne(kLayoutARGB4444, kLayoutARGB8888, 0x1000, false), 0x11000000u);
    EXPECT_EQ(ConvertOne(kLayoutARGB4444, kLayoutARGB8888, 0xF000, true), 0xFF000000u);
    // A source without alpha becomes opaque; a destination without alpha drops it.
    EXPECT_EQ(ConvertOne(kLayoutRGB565, kLayoutARGB1555, 0xFFFF, false), 0xFFFFu);
    EXPECT_EQ(ConvertOne(kLayoutARGB8888, kLayoutRGB565, 0x00FFFFFF, false), 0xFFFFu);
    // Transparent ARGB8888 stays transparent in ARGB1555 and ARGB4444, scaled or not.
    for (bool stretch : {false, true})
    {
        EXPECT_EQ(ConvertOne(kLayoutARGB8888, kLayoutARGB1555, 0x00FFFFFF, stretch), 0x7FFFu);
        EXPECT_EQ(ConvertOne(kLayoutARGB8888, kLayoutARGB4444, 0x00FFFFFF, stretch), 0x0FFFu);
        // Narrowing keeps the top alpha bit, so 0x80 is just enough to set the one bit of
        // ARGB1555.
        EXPECT_EQ(ConvertOne(kLayoutARGB8888, kLayoutARGB1555, 0x80000000u, stretch), 0x8000u);
    }
}

// Runs of 16 pixels and the single pixels after them give the same results, at every row
// length and alignment: the run path against the stretch kernel at step 1.
TEST(BlitterRowKernelTest, RunsAndSinglePixelsAgree)
{
    // Bytes per pixel. Every source size meets every destination size, 16 pairs in all.
    const int sizes[] = {1, 2, 3, 4};
    std::mt19937 random(9);
    for (int sourceBytes : sizes)
    {
        for (int destinationBytes : sizes)
        {
            // The masks need not describe a real layout of each size; it matters only that both
            // kernels receive the same context.
            BlitterContext context;
            context.red = ChannelDescriptor::FromMasks(0xE0, 0xF800);
            context.green = ChannelDescriptor::FromMasks(0x1C, 0x07E0);
            context.blue = ChannelDescriptor::FromMasks(0x03, 0x001F);
            context.alpha = ChannelDescriptor::FromMasks(0xFF00, 0xFF0000);
            // This bit lies outside all four destination masks, so the fill is not hidden behind a
            // converted channel.
            context.fill = 0x80000000u;
            const BlitterRowKernel direct = GetConversionKernel(kBlitterModeConvert, sourceBytes, destinationBytes);
            const BlitterRowKernel stretch =
                GetConversionKernel(kBlitterModeConvertStretch, sourceBytes, destinationBytes);
            // Covers the empty row, rows shorter than a run, exact runs of 16 and 32, and tails
            // after one or two runs.
            for (int count = 0; count <= 40; ++count)
            {
                // Shifts both rows by 0 to 3 bytes to reach each alignment within a 4-byte word.
                for (size_t offset = 0; offset < 4; ++offset)
                {
                    std::vector<uint8_t> source(offset + count * sourceBytes);
                    for (uint8_t& byte : source)
                        byte = static_cast<uint8_t>(random());
                    // The same pattern fills both buffers and the whole vectors are compared, so a
                    // write into the bytes before the row by just one kernel shows up too.
                    std::vector<uint8_t> a(offset + count * destinationBytes, 0x5A);
                    std::vector<uint8_t> b = a;
                    BlitterJob job;
                    job.source = source.data() + offset;
                    job.count = count;
                    job.destination = a.data() + offset;
                    direct(context, job);
                    job.destination = b.data() + offset;
                    job.xStart = 0;
                    // One whole source pixel per destination pixel in 16.16, which turns the
                    // stretch kernel into a plain pixel-by-pixel copy of the direct conversion.
                    // Set after the direct call, which runs on the job's defaults.
                    job.xStep = 1u << 16;
                    stretch(context, job);
                    // An assertion, so the first mismatch ends the test instead of repeating for
                    // the remaining sizes and offsets.
                    ASSERT_EQ(a, b) << sourceBytes << " to " << destinationBytes << " count " << count;
                }
            }
        }
    }
}

TEST(BlitterRowKernelTest, SixteenBitPairsKeepEachPixelsAlpha)
{
    // Two ARGB1555 pixels, alpha 0 then 1, at both alignments of the rows.
    for (size_t offset : {0u, 2u})
    {
        std::vector<uint8_t> source(offset + 4);
        // Colour is the opposite of alpha in both pixels: white with alpha 0, then black with
        // alpha 1. Bits that stray between channels or neighbours would therefore change the
        // checked nibble.
        Write(source, 0, 2, 0x7FFF, offset);
        Write(source, 1, 2, 0x8000, offset);
        std::vector<uint8_t> destination(offset + 4);
        Blitter::Blit(BlitterSurface(2, 1, 4, Canonical(kLayoutARGB4444), destination.data() + offset),
                      BlitterSurface(2, 1, 4, Canonical(kLayoutARGB1555), source.data() + offset), 0);
        // Only the top nibble, the alpha of ARGB4444, matters here.
        EXPECT_EQ(Read(destination, 0, 2, offset) & 0xF000, 0u);
        EXPECT_EQ(Read(destination, 1, 2, offset) & 0xF000, 0xF000u);
    }
}

TEST(BlitterRowKernelTest, GeneralConversionIntoAlpha8CopiesAlphaOnly)
{
    // Two RGBA pixels with the distinct alphas 40 and 80 in their fourth bytes, so a value taken
    // from a colour channel would be noticed.
    std::vector<uint8_t> source = {10, 20, 30, 40, 50, 60, 70, 80};
    std::vector<uint8_t> destination(2, 0);
    Blitter::Blit(BlitterSurface(2, 1, 2, GetPixelFormatForTextureFormat(kTexFormatAlpha8), destination.data()),
                  BlitterSurface(2, 1, 8, GetPixelFormatForTextureFormat(kTexFormatRGBA32), source.data()), 0);
    EXPECT_EQ(destination, (std::vector<uint8_t>{40, 80}));
}

// Hand-computed fixed bilinear blends: N-bit weights, truncation at each step.
TEST(BlitterRowKernelTest, FixedBilinearBlends)
{
    struct Case
    {
        CanonicalLayout layout;
        uint32_t a, b, d, e; // top-left, top-right, bottom-left, bottom-right
        // Fractions of 65536, so 0x8000 is a half and 0x4000 a quarter. Each layout keeps only the
        // top bits: 0x4000 is 8 of 32 for RGB565 and 64 of 256 for ARGB8888.
        uint32_t fx, fy;
        uint32_t expected;
    };
    // Truncation happens after the horizontal step and again after the vertical one. In the first
    // ARGB1555 case blue goes from 31 to 15 along the top row and then to 7, while the bottom row
    // is 0.
    const Case cases[] = {
        // RGB565, w = v = 16 of 32: red (31 + 0) / 2 = 15, green (0 + 63) / 2 = 31, blue 10 -> 10.
        {kLayoutRGB565, 0xF800 | 10, 0x07E0 | 10, 0xF800 | 10, 0x07E0 | 10, 0x8000, 0x8000, 15u << 11 | 31u << 5 | 10},
        // w = 8 of 32 horizontally only: red (31 x 24 + 0 x 8) / 32 = 23.
        {kLayoutRGB565, 0xF800, 0x0000, 0xF800, 0x0000, 0x4000, 0, 23u << 11},
        // ARGB1555 keeps the top-left alpha bit.
        {kLayoutARGB1555, 0x8000 | 31, 0x0000, 0x0000, 0x0000, 0x8000, 0x8000, 0x8000 | 7},
        {kLayoutARGB1555, 0x7FFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x8000, 0x8000, 0x7FFF},
        // ARGB4444 blends alpha: w = v = 8 of 16: (15 + 0 + 0 + 0) -> 7 then 3.
        {kLayoutARGB4444, 0xF000, 0x0000, 0x0000, 0x0000, 0x8000, 0x8000, 0x3000},
        // ARGB8888 with 8-bit weights 64 of 256: 200 x 192 / 256 + 100 x 64 / 256 = 150 + 25.
        {kLayoutARGB8888, 0xC8C8C8C8u, 0x64646464u, 0xC8C8C8C8u, 0x64646464u, 0x4000, 0, 0xAFAFAFAFu},
        // RGB888 vertical only: (10 x 128 + 250 x 128) / 256 = 130.
        {kLayoutRGB888, 0x0A0A0A, 0, 0xFAFAFA, 0, 0, 0x8000, 0x828282},
    };
    for (const Case& c : cases)
    {
        const int bytes = Canonical(c.layout).GetBytesPerPixel();
        // Two pixels per row are all that one output pixel needs: its own column and the one to
        // the right.
        std::vector<uint8_t> row(2 * bytes), next(2 * bytes), out(bytes);
        Write(row, 0, bytes, c.a);
        Write(row, 1, bytes, c.b);
        Write(next, 0, bytes, c.d);
        Write(next, 1, bytes, c.e);
        BlitterJob job;
        job.source = row.data();
        job.nextSource = next.data();
        job.destination = out.data();
        job.count = 1;
        job.xStart = c.fx;
        job.yFraction = c.fy;
        // Left at its defaults, since a fixed kernel is looked up by layout and has to give the
        // right result without descriptors.
        BlitterContext context;
        GetFixedBilinearKernel(c.layout)(context, job);
        EXPECT_EQ(Read(out, 0, bytes), c.expected) << "layout " << c.layout;
    }
}

namespace
{
// A two-pixel row of 0x33 bytes followed by a guard pixel, through the fixed and the general
// bilinear kernel at x = 0, 0.5 and 1 (the last column exactly, fraction 0).
std::vector<uint8_t> BlendRowWithGuard(CanonicalLayout layout, const uint8_t* row)
{
    const int bytes = Canonical(layout).GetBytesPerPixel();
    // Room for six pixels: three from the fixed kernel, then three from the general one.
    std::vector<uint8_t> out(6 * bytes);
    BlitterJob job;
    job.source = row;
    // The same row above and below, so only the horizontal blend can bring in a foreign pixel.
    job.nextSource = row;
    job.destination = out.data();
    job.count = 3;
    // Half a source pixel per step gives the positions 0, 0.5 and 1. The last sits on column 1
    // with fraction 0, where a careless kernel would still fetch column 2, the guard.
    job.xStep = 1u << 15;
    BlitterContext context;
    GetFixedBilinearKernel(layout)(context, job);
    // One described channel is enough here, because the callers compare results of this helper
    // with each other and not with a true colour.
    context.red = ChannelDescriptor::ToEightBits(Canonical(layout).GetRedMask());
    job.destination = out.data() + 3 * bytes;
    GetBilinearKernel(bytes)(context, job);
    return out;
}

// Memory whose first page is readable and whose second page faults on any access.
class GuardedPage
{
public:
    // Asked at run time because mprotect works on whole pages and their size differs between
    // systems.
    GuardedPage() : m_Size(static_cast<size_t>(sysconf(_SC_PAGESIZE)))
    {
        void* memory = mmap(nullptr, 2 * m_Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // mmap reports failure as MAP_FAILED, which is not null; it is turned into null so that
        // the other members need only one test.
        m_Memory = memory != MAP_FAILED ? static_cast<uint8_t*>(memory) : nullptr;
        // From here on, touching the first byte after the row raises a fault instead of quietly
        // returning data.
        if (m_Memory != nullptr)
            mprotect(m_Memory + m_Size, m_Size, PROT_NONE);
    }
    ~GuardedPage()
    {
        if (m_Memory != nullptr)
            munmap(m_Memory, 2 * m_Size);
    }
    // A copy would unmap the same pages a second time.
    GuardedPage(const GuardedPage&) = delete;
    GuardedPage& operator=(const GuardedPage&) = delete;
    // The last count bytes before the faulting page.
    uint8_t* EndingWith(size_t count) { return m_Memory != nullptr ? m_Memory + m_Size - count : nullptr; }

private:
    size_t m_Size;
    uint8_t* m_Memory = nullptr;
};
} // namespace

TEST(BlitterRowKernelTest, BilinearReadsNoPixelBeyondTheLastColumn)
{
    for (CanonicalLayout layout : {kLayoutRGB565, kLayoutRGB888, kLayoutARGB1555, kLayoutARGB4444, kLayoutARGB8888})
    {
        SCOPED_TRACE(layout);
        const int bytes = Canonical(layout).GetBytesPerPixel();
        // A guard pixel unlike the row must not change what the row blends to...
        std::vector<uint8_t> quiet(3 * bytes, 0x33);
        std::vector<uint8_t> loud = quiet;
        // Changes only the third pixel; the two pixels of the row stay equal in both vectors.
        std::fill(loud.begin() + 2 * bytes, loud.end(), 0xCC);
        // Catches a guard pixel that is blended in, but not one that is read and then weighted
        // with 0. The page below catches that.
        EXPECT_EQ(BlendRowWithGuard(layout, quiet.data()), BlendRowWithGuard(layout, loud.data()));
        // ...and the row may end where readable memory ends: a read beyond faults.
        GuardedPage page;
        uint8_t* row = page.EndingWith(2 * static_cast<size_t>(bytes));
        ASSERT_NE(row, nullptr);
        // The same bytes as in the quiet row, so the two results can be compared directly.
        std::fill(row, row + 2 * bytes, 0x33);
        const std::vector<uint8_t> atTheEdge = BlendRowWithGuard(layout, row);
        // Getting this far already shows that neither kernel read past the row; the comparison
        // adds that its position in memory does not alter the blend.
        EXPECT_EQ(atTheEdge, BlendRowWithGuard(layout, quiet.data()));
    }
}

TEST(BlitterRowKernelTest, GeneralBilinearOnIntensityLayouts)
{
    // Alpha8: intensity channel empty, alpha filtered.
    std::vector<uint8_t> row = {0, 255};
    std::vector<uint8_t> next = {100, 100};
    std::vector<uint8_t> out(1);
    BlitterContext context;
    // An empty mask stands for a channel the format does not have, so the single byte must come
    // from alpha alone.
    context.intensity = ChannelDescriptor::ToEightBits(0);
    context.alpha = ChannelDescriptor::ToEightBits(0xFF);
    BlitterJob job;
    job.source = row.data();
    job.nextSource = next.data();
    job.destination = out.data();
    job.count = 1;
    // Halfway in both directions, so all four source pixels take part in the result.
    job.xStart = 0x8000;
    job.yFraction = 0x8000;
    GetIntensityBilinearKernel(1)(context, job);
    // top (0 + 255) / 2 = 127, bottom 100, then (127 + 100) / 2 = 113.
    EXPECT_EQ(out[0], 113);
}

TEST(BlitterRowKernelTest, KernelLookupsRefuseUnsupportedSizes)
{
    // Pixel sizes just outside the 1 to 4 bytes used by the tests above.
    EXPECT_EQ(GetSameLayoutStretchKernel(0), nullptr);
    EXPECT_EQ(GetSameLayoutStretchKernel(5), nullptr);
    // A 16-byte pixel is refused here as a conversion source and below for bilinear filtering.
    EXPECT_EQ(GetConversionKernel(kBlitterModeConvert, 16, 4), nullptr);
    // The conversion lookup does not serve the bilinear mode, which has a lookup of its own.
    EXPECT_EQ(GetIntensityConversionKernel(kBlitterModeBilinear, 4, 1), nullptr);
    EXPECT_EQ(GetBilinearKernel(16), nullptr);
    EXPECT_EQ(GetClearKernel(0), nullptr);
    // The counterpart to the refusals: a 3-byte pixel is not a power of two in size but still has
    // a clear kernel.
    EXPECT_NE(GetClearKernel(3), nullptr);
}
