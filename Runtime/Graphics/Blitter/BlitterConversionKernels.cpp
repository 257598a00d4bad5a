// Copying row kernels: the general conversions driven by the context's descriptors (mask
// and intensity destinations) and the fixed ones between canonical layouts, each as a
// direct and a nearest-neighbour stretch variant; the same-layout stretch and the clear.
#include "Runtime/Graphics/Blitter/BlitterPixelAccess.h"
#include "Runtime/Graphics/Blitter/BlitterRowKernels.h"
#include "Runtime/Graphics/Blitter/LuminanceTable.h"

#include <array>
#include <utility>

namespace
{
// Converts, stretches or clears one row of pixels, and hands out the function for it by lookup
// key. General conversions are looked up by pixel sizes and fixed ones by layout pair, with the
// mode choosing the direct or the stretch table. A conversion kernel builds its converter from the
// context once per row, then loads, converts and stores each pixel. The general converters
// therefore need the context's descriptors and fill word set before the kernel runs, while the
// fixed ones ignore the context. The tables are constants, so kernels share no mutable state.
ChannelMove PrepareMove(const ChannelDescriptor& descriptor)
{
    // Shifting a 32-bit value by 32 or more is undefined in C++, and ToEightBits marks an empty
    // channel with a right shift of 32.
    if (descriptor.rightShift >= 32 || descriptor.leftShift >= 32)
        return ChannelMove{};
    // The initialisers are positional: ChannelMove declares its right shift first,
    // ChannelDescriptor its left shift.
    return ChannelMove{descriptor.rightShift, descriptor.leftShift, descriptor.mask};
}

// out = red(v) | green(v) | blue(v) | alpha(v) | fill
struct MaskConversion
{
    ChannelMove red, green, blue, alpha;
    uint32_t fill;

    explicit MaskConversion(const BlitterContext& context)
        : red(PrepareMove(context.red)), green(PrepareMove(context.green)), blue(PrepareMove(context.blue)),
          alpha(PrepareMove(context.alpha)), fill(context.fill)
    {
    }
    uint32_t operator()(uint32_t v) const { return red(v) | green(v) | blue(v) | alpha(v) | fill; }
};

// out = intensity(luminance of the 8-bit red, green, blue) | fill | alpha(v)
struct IntensityConversion
{
    ChannelMove red, green, blue, alpha, intensity;
    uint32_t fill;

    explicit IntensityConversion(const BlitterContext& context)
        : red(PrepareMove(context.red)), green(PrepareMove(context.green)), blue(PrepareMove(context.blue)),
          alpha(PrepareMove(context.alpha)), intensity(PrepareMove(context.intensity)), fill(context.fill)
    {
    }
    uint32_t operator()(uint32_t v) const
    {
        // Luminance indexes its table with the low 8 bits, so the three descriptors must bring
        // each channel to bits 0 to 7. Each weight is truncated separately: grey 128 gives 38 + 75
        // + 14 = 127.
        const uint32_t luminance = Luminance(red(v), green(v), blue(v));
        return intensity(luminance) | fill | alpha(v);
    }
};

// Restrict-qualified parameters: source and destination rows never overlap, which lets the
// compiler vectorise the runs without a run-time alias check.
template <int SourceBytes, int DestinationBytes, class Convert>
void ConvertPixels(const uint8_t* __restrict source, uint8_t* __restrict destination, size_t count,
                   const Convert convert)
{
    size_t k = 0;
    // Adding to k rather than subtracting from count keeps the unsigned test right for rows
    // shorter than a run. A count of 37 takes two runs and leaves 5 pixels for the loop below.
    for (; k + kBlitterKernelRun <= count; k += kBlitterKernelRun)
    {
        for (size_t j = k; j < k + kBlitterKernelRun; ++j)
            StorePixel<DestinationBytes>(destination, j, convert(LoadPixel<SourceBytes>(source, j)));
    }
    for (; k < count; ++k)
        StorePixel<DestinationBytes>(destination, k, convert(LoadPixel<SourceBytes>(source, k)));
}

template <int SourceBytes, int DestinationBytes, class Convert>
void ConvertRowDirect(const Convert convert, const BlitterJob& job)
{
    // A negative count cast to size_t would become a huge length, so it is treated as an empty
    // row.
    const size_t count = job.count > 0 ? static_cast<size_t>(job.count) : 0;
    ConvertPixels<SourceBytes, DestinationBytes>(static_cast<const uint8_t*>(job.source),
                                                 static_cast<uint8_t*>(job.destination), count, convert);
}

template <int SourceBytes, int DestinationBytes, class Convert>
void ConvertRowStretch(const Convert convert, const BlitterJob& job)
{
    const uint8_t* source = static_cast<const uint8_t*>(job.source);
    uint8_t* destination = static_cast<uint8_t*>(job.destination);
    uint32_t x = job.xStart;
    // The high 16 bits of x are the source pixel index. With xStart 0x8000 and xStep 0x18000 the
    // indices are 0, 2, 3, 5. Nothing is clamped here, so the job's start and step must keep each
    // index inside the source row.
    for (int32_t k = 0; k < job.count; ++k, x += job.xStep)
        StorePixel<DestinationBytes>(destination, k, convert(LoadPixel<SourceBytes>(source, x >> 16)));
}

template <int SourceBytes, int DestinationBytes, bool Stretch, class Convert>
void ConvertRow(const BlitterContext& context, const BlitterJob& job)
{
    // Building the converter here settles the shift checks of PrepareMove once per row, not once
    // per pixel, and gives the loops a local copy of the shifts and masks.
    const Convert convert(context);
    if constexpr (Stretch)
        ConvertRowStretch<SourceBytes, DestinationBytes>(convert, job);
    else
        ConvertRowDirect<SourceBytes, DestinationBytes>(convert, job);
}

// Conversion between two canonical layouts: the general conversion with every shift a
// constant, except for three alpha moves that widen by repeating bits.
template <CanonicalLayout Source, CanonicalLayout Destination> struct FixedConversion
{
    static constexpr PixelFormat kSource = GetCanonicalPixelFormat(Source);
    static constexpr PixelFormat kDestination = GetCanonicalPixelFormat(Destination);
    // Top bits are aligned without repeating bits. From RGB565 to ARGB8888, red mask 0xF800 shifts
    // left by 8 and the result mask is 0xF80000, so full red 31 becomes 0xF8, not 0xFF.
    static constexpr ChannelDescriptor kRed =
        ChannelDescriptor::FromMasks(kSource.GetRedMask(), kDestination.GetRedMask());
    static constexpr ChannelDescriptor kGreen =
        ChannelDescriptor::FromMasks(kSource.GetGreenMask(), kDestination.GetGreenMask());
    static constexpr ChannelDescriptor kBlue =
        ChannelDescriptor::FromMasks(kSource.GetBlueMask(), kDestination.GetBlueMask());
    static constexpr ChannelDescriptor kAlpha =
        ChannelDescriptor::FromMasks(kSource.GetAlphaMask(), kDestination.GetAlphaMask());
    // A source without alpha comes out opaque: RGB565 to ARGB8888 fills 0xFF000000. A destination
    // without alpha has an empty mask, so the fill is 0.
    static constexpr uint32_t kFill = kSource.HasAlpha() ? 0 : kDestination.GetAlphaMask();

    // Takes a context only because ConvertRow constructs every converter from one.
    explicit FixedConversion(const BlitterContext&) {}

    // Aligning top bits alone would turn a set 1-bit alpha into 0x8 of 0xF, or 0x80 of 0xFF, so
    // opaque pixels would become translucent. The special cases give full alpha instead, and
    // multiplying 4 bits by 17 repeats them: 0xA becomes 0xAA. Narrowing keeps the high bits
    // through kAlpha.
    static uint32_t Alpha(uint32_t v)
    {
        if constexpr (Source == kLayoutARGB1555 && Destination == kLayoutARGB4444)
            return (v & 0x8000) ? 0xF000 : 0;
        else if constexpr (Source == kLayoutARGB1555 && Destination == kLayoutARGB8888)
            return (v & 0x8000) ? 0xFF000000u : 0;
        else if constexpr (Source == kLayoutARGB4444 && Destination == kLayoutARGB8888)
            return (((v >> 12) & 0xF) * 17) << 24;
        else
            return kAlpha.Apply(v);
    }
    uint32_t operator()(uint32_t v) const
    {
        return kRed.Apply(v) | kGreen.Apply(v) | kBlue.Apply(v) | Alpha(v) | kFill;
    }
};

// Indexed by CanonicalLayout, so the order must follow that enum.
constexpr int kBytesOfLayout[kCanonicalLayoutCount] = {1, 1, 2, 3, 2, 2, 4};

template <CanonicalLayout Source, CanonicalLayout Destination, bool Stretch>
constexpr BlitterRowKernel FixedKernelEntry()
{
    // Equal layouts need no conversion; the null entry keeps the table square so that indices stay
    // regular.
    if constexpr (Source == Destination)
        return nullptr;
    else
        return &ConvertRow<kBytesOfLayout[Source], kBytesOfLayout[Destination], Stretch,
                           FixedConversion<Source, Destination>>;
}

// The six layouts from RGB332 to ARGB8888, source major.
constexpr int kFixedLayoutCount = 6;

template <bool Stretch, size_t... I>
constexpr std::array<BlitterRowKernel, sizeof...(I)> MakeFixedTable(std::index_sequence<I...>)
{
    // Must agree with the index computed in GetFixedConversionKernel. Entry 8 is 8 / 6 = 1 and 8 %
    // 6 = 2, which is RGB565 to RGB888.
    return {FixedKernelEntry<static_cast<CanonicalLayout>(kLayoutRGB332 + I / kFixedLayoutCount),
                             static_cast<CanonicalLayout>(kLayoutRGB332 + I % kFixedLayoutCount), Stretch>()...};
}

constexpr auto kFixedDirectKernels =
    MakeFixedTable<false>(std::make_index_sequence<kFixedLayoutCount * kFixedLayoutCount>());
constexpr auto kFixedStretchKernels =
    MakeFixedTable<true>(std::make_index_sequence<kFixedLayoutCount * kFixedLayoutCount>());

// General kernels for source and destination sizes 1..4, source major.
template <bool Stretch, class Convert, size_t... I>
constexpr std::array<BlitterRowKernel, sizeof...(I)> MakeGeneralTable(std::index_sequence<I...>)
{
    return {&ConvertRow<static_cast<int>(I / 4 + 1), static_cast<int>(I % 4 + 1), Stretch, Convert>...};
}

constexpr auto kMaskDirectKernels = MakeGeneralTable<false, MaskConversion>(std::make_index_sequence<16>());
constexpr auto kMaskStretchKernels = MakeGeneralTable<true, MaskConversion>(std::make_index_sequence<16>());
constexpr auto kIntensityDirectKernels = MakeGeneralTable<false, IntensityConversion>(std::make_index_sequence<16>());
constexpr auto kIntensityStretchKernels = MakeGeneralTable<true, IntensityConversion>(std::make_index_sequence<16>());

bool IsKernelPixelSize(int bytes)
{
    // Guards the table indices below. A default PixelFormat has 0 bytes per pixel and the 128-bit
    // float layout has 16, so both get no kernel.
    return bytes >= 1 && bytes <= 4;
}

BlitterRowKernel LookUpGeneral(const std::array<BlitterRowKernel, 16>& direct,
                               const std::array<BlitterRowKernel, 16>& stretch, int mode, int sourceBytes,
                               int destinationBytes)
{
    if (!IsKernelPixelSize(sourceBytes) || !IsKernelPixelSize(destinationBytes))
        return nullptr;
    // Inverts the numbering of MakeGeneralTable: 2 source bytes and 4 destination bytes give 1 * 4
    // + 3 = 7.
    const size_t index = static_cast<size_t>((sourceBytes - 1) * 4 + (destinationBytes - 1));
    if (mode == kBlitterModeConvert)
        return direct[index];
    if (mode == kBlitterModeConvertStretch)
        return stretch[index];
    // The same-layout modes, stretch and bilinear, have no conversion kernel.
    return nullptr;
}

template <int Bytes> void SameLayoutStretchRow(const BlitterContext&, const BlitterJob& job)
{
    const uint8_t* source = static_cast<const uint8_t*>(job.source);
    uint8_t* destination = static_cast<uint8_t*>(job.destination);
    uint32_t x = job.xStart;
    for (int32_t k = 0; k < job.count; ++k, x += job.xStep)
        StorePixel<Bytes>(destination, k, LoadPixel<Bytes>(source, x >> 16));
}

// Updates the row in place, reading each pixel before writing it. With value 0x00112233 and
// keepMask 0xFF000000, pixel 0x80FFFFFF becomes 0x80112233. Bits set in both value and keepMask
// end up set whatever the pixel held.
template <int Bytes> void ClearRow(void* row, int32_t count, uint32_t value, uint32_t keepMask)
{
    uint8_t* __restrict pixels = static_cast<uint8_t*>(row);
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    size_t k = 0;
    for (; k + kBlitterKernelRun <= n; k += kBlitterKernelRun)
    {
        for (size_t j = k; j < k + kBlitterKernelRun; ++j)
            StorePixel<Bytes>(pixels, j, value | (LoadPixel<Bytes>(pixels, j) & keepMask));
    }
    for (; k < n; ++k)
        StorePixel<Bytes>(pixels, k, value | (LoadPixel<Bytes>(pixels, k) & keepMask));
}
} // namespace

BlitterRowKernel GetSameLayoutStretchKernel(int bytesPerPixel)
{
    static constexpr BlitterRowKernel kKernels[4] = {&SameLayoutStretchRow<1>, &SameLayoutStretchRow<2>,
                                                     &SameLayoutStretchRow<3>, &SameLayoutStretchRow<4>};
    return IsKernelPixelSize(bytesPerPixel) ? kKernels[bytesPerPixel - 1] : nullptr;
}

BlitterRowKernel GetConversionKernel(int mode, int sourceBytes, int destinationBytes)
{
    return LookUpGeneral(kMaskDirectKernels, kMaskStretchKernels, mode, sourceBytes, destinationBytes);
}

// Kernels from here read the context's red, green and blue descriptors as moves to 8-bit values,
// not to destination positions as GetConversionKernel's do.
BlitterRowKernel GetIntensityConversionKernel(int mode, int sourceBytes, int destinationBytes)
{
    return LookUpGeneral(kIntensityDirectKernels, kIntensityStretchKernels, mode, sourceBytes, destinationBytes);
}

BlitterRowKernel GetFixedConversionKernel(int mode, CanonicalLayout source, CanonicalLayout destination)
{
    // Also turns away kLayoutNotCanonical, which is -1, so a failed layout lookup can be passed in
    // directly.
    if (source < kLayoutRGB332 || source > kLayoutARGB8888 || destination < kLayoutRGB332 ||
        destination > kLayoutARGB8888)
        return nullptr;
    const size_t index =
        static_cast<size_t>((source - kLayoutRGB332) * kFixedLayoutCount + (destination - kLayoutRGB332));
    if (mode == kBlitterModeConvert)
        return kFixedDirectKernels[index];
    if (mode == kBlitterModeConvertStretch)
        return kFixedStretchKernels[index];
    return nullptr;
}

BlitterClearKernel GetClearKernel(int bytesPerPixel)
{
    static constexpr BlitterClearKernel kKernels[4] = {&ClearRow<1>, &ClearRow<2>, &ClearRow<3>, &ClearRow<4>};
    return IsKernelPixelSize(bytesPerPixel) ? kKernels[bytesPerPixel - 1] : nullptr;
}
