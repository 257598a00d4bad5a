// Bilinear row kernels: the general ones that filter every channel at 8 bits with 16-bit
// weights, and the fixed ones that filter canonical layouts at each channel's own width.
// No floating point: every weight is an integer.
#include "Runtime/Graphics/Blitter/BlitterPixelAccess.h"
#include "Runtime/Graphics/Blitter/BlitterRowKernels.h"

namespace
{
// A ToEightBits descriptor with its shifts brought below 32.
struct EightBitChannel
{
    uint32_t rightShift = 0;
    uint32_t leftShift = 0;
    uint32_t mask = 0;
    // The 8-bit value of a pixel's channel is masked by this, 0 for an empty channel.
    uint32_t valueMask = 0;

    explicit EightBitChannel(const ChannelDescriptor& descriptor)
    {
        if (descriptor.rightShift >= 32 || descriptor.leftShift >= 32)
            return;
        rightShift = descriptor.rightShift;
        leftShift = descriptor.leftShift;
        mask = descriptor.mask;
        valueMask = 0xFF;
    }
    uint32_t ToEightBits(uint32_t v) const { return ((v >> rightShift) << leftShift) & valueMask; }
    uint32_t FromEightBits(uint32_t x) const { return ((x >> leftShift) << rightShift) & mask; }
};

inline uint32_t Blend16(uint32_t a, uint32_t b, uint32_t fraction)
{
    return ((65536 - fraction) * a + fraction * b) >> 16;
}

template <int Bytes, int ChannelCount>
void GeneralBilinearRow(const EightBitChannel (&channels)[ChannelCount], const BlitterJob& job)
{
    const uint8_t* row = static_cast<const uint8_t*>(job.source);
    const uint8_t* next = static_cast<const uint8_t*>(job.nextSource);
    uint8_t* destination = static_cast<uint8_t*>(job.destination);
    const uint32_t fy = job.yFraction & 0xFFFF;
    uint32_t x = job.xStart;
    for (int32_t k = 0; k < job.count; ++k, x += job.xStep)
    {
        const size_t i = x >> 16;
        const uint32_t fx = x & 0xFFFF;
        // The right neighbour is read only with a fraction: at the last column the fraction is 0.
        const size_t right = fx != 0 ? i + 1 : i;
        const uint32_t a = LoadPixel<Bytes>(row, i);
        const uint32_t b = LoadPixel<Bytes>(row, right);
        const uint32_t d = LoadPixel<Bytes>(next, i);
        const uint32_t e = LoadPixel<Bytes>(next, right);
        uint32_t out = 0;
        for (const EightBitChannel& channel : channels)
        {
            const uint32_t top = Blend16(channel.ToEightBits(a), channel.ToEightBits(b), fx);
            const uint32_t bottom = Blend16(channel.ToEightBits(d), channel.ToEightBits(e), fx);
            out |= channel.FromEightBits(Blend16(top, bottom, fy));
        }
        StorePixel<Bytes>(destination, k, out);
    }
}

template <int Bytes> void MaskBilinearRow(const BlitterContext& context, const BlitterJob& job)
{
    const EightBitChannel channels[4] = {EightBitChannel(context.red), EightBitChannel(context.green),
                                         EightBitChannel(context.blue), EightBitChannel(context.alpha)};
    GeneralBilinearRow<Bytes>(channels, job);
}

template <int Bytes> void IntensityBilinearRow(const BlitterContext& context, const BlitterJob& job)
{
    const EightBitChannel channels[2] = {EightBitChannel(context.intensity), EightBitChannel(context.alpha)};
    GeneralBilinearRow<Bytes>(channels, job);
}

// One channel of a canonical layout: its lowest bit and its width.
struct FixedChannel
{
    int shift;
    int bits;
};

enum class FixedAlpha
{
    None,    // the layout has no alpha, or alpha is one of the blended channels
    TopLeft, // the alpha bits of the top-left sample are kept
};

// The four samples of one channel blended with N-bit weights w (horizontal) and v
// (vertical); every step truncates, so the result stays within the channel's width.
template <int WeightBits, FixedChannel Channel>
inline uint32_t BlendFixedChannel(uint32_t a, uint32_t b, uint32_t d, uint32_t e, uint32_t w, uint32_t v)
{
    constexpr uint32_t kOne = 1u << WeightBits;
    constexpr uint32_t kBits = (1u << Channel.bits) - 1;
    const uint32_t top =
        (((a >> Channel.shift) & kBits) * (kOne - w) + ((b >> Channel.shift) & kBits) * w) >> WeightBits;
    const uint32_t bottom =
        (((d >> Channel.shift) & kBits) * (kOne - w) + ((e >> Channel.shift) & kBits) * w) >> WeightBits;
    return ((top * (kOne - v) + bottom * v) >> WeightBits) << Channel.shift;
}

template <int WeightBits, int Bytes, FixedAlpha AlphaRule, uint32_t AlphaMask, FixedChannel... Channels>
void FixedBilinearRow(const BlitterContext&, const BlitterJob& job)
{
    const uint8_t* row = static_cast<const uint8_t*>(job.source);
    const uint8_t* next = static_cast<const uint8_t*>(job.nextSource);
    uint8_t* destination = static_cast<uint8_t*>(job.destination);
    const uint32_t v = (job.yFraction & 0xFFFF) >> (16 - WeightBits);
    uint32_t x = job.xStart;
    for (int32_t k = 0; k < job.count; ++k, x += job.xStep)
    {
        const size_t i = x >> 16;
        const uint32_t fx = x & 0xFFFF;
        const size_t right = fx != 0 ? i + 1 : i;
        const uint32_t w = fx >> (16 - WeightBits);
        const uint32_t a = LoadPixel<Bytes>(row, i);
        const uint32_t b = LoadPixel<Bytes>(row, right);
        const uint32_t d = LoadPixel<Bytes>(next, i);
        const uint32_t e = LoadPixel<Bytes>(next, right);
        uint32_t out = (BlendFixedChannel<WeightBits, Channels>(a, b, d, e, w, v) | ...);
        if constexpr (AlphaRule == FixedAlpha::TopLeft)
            out |= a & AlphaMask;
        StorePixel<Bytes>(destination, k, out);
    }
}
} // namespace

BlitterRowKernel GetBilinearKernel(int bytesPerPixel)
{
    static constexpr BlitterRowKernel kKernels[4] = {&MaskBilinearRow<1>, &MaskBilinearRow<2>, &MaskBilinearRow<3>,
                                                     &MaskBilinearRow<4>};
    return bytesPerPixel >= 1 && bytesPerPixel <= 4 ? kKernels[bytesPerPixel - 1] : nullptr;
}

BlitterRowKernel GetIntensityBilinearKernel(int bytesPerPixel)
{
    static constexpr BlitterRowKernel kKernels[4] = {&IntensityBilinearRow<1>, &IntensityBilinearRow<2>,
                                                     &IntensityBilinearRow<3>, &IntensityBilinearRow<4>};
    return bytesPerPixel >= 1 && bytesPerPixel <= 4 ? kKernels[bytesPerPixel - 1] : nullptr;
}

BlitterRowKernel GetFixedBilinearKernel(CanonicalLayout layout)
{
    switch (layout)
    {
    case kLayoutRGB565:
        return &FixedBilinearRow<5, 2, FixedAlpha::None, 0, FixedChannel{11, 5}, FixedChannel{5, 6},
                                 FixedChannel{0, 5}>;
    case kLayoutARGB1555:
        return &FixedBilinearRow<5, 2, FixedAlpha::TopLeft, 0x8000, FixedChannel{10, 5}, FixedChannel{5, 5},
                                 FixedChannel{0, 5}>;
    case kLayoutARGB4444:
        return &FixedBilinearRow<4, 2, FixedAlpha::None, 0, FixedChannel{8, 4}, FixedChannel{4, 4}, FixedChannel{0, 4},
                                 FixedChannel{12, 4}>;
    case kLayoutRGB888:
        return &FixedBilinearRow<8, 3, FixedAlpha::None, 0, FixedChannel{16, 8}, FixedChannel{8, 8},
                                 FixedChannel{0, 8}>;
    case kLayoutARGB8888:
        return &FixedBilinearRow<8, 4, FixedAlpha::None, 0, FixedChannel{16, 8}, FixedChannel{8, 8}, FixedChannel{0, 8},
                                 FixedChannel{24, 8}>;
    default:
        return nullptr;
    }
}
