// The blitter over integer pixel layouts: kernel choice, row walking for copies,
// conversions and scaling, clearing and vertical flipping.
#include "Runtime/Graphics/Blitter/Blitter.h"

#include "Runtime/Graphics/Blitter/BlitterRowKernels.h"
#include "Runtime/Graphics/Blitter/LuminanceTable.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
// Job kinds before the conversion bit clears the filtering bit.
constexpr int kJobPlainCopy = 0;
// Copies, converts and scales pixels from one surface to another, and clears or flips a surface in
// place. Blit turns the scale mode, layouts and sizes into a job number. A plain copy goes
// straight to CopyRows; the other jobs need integer layouts and a BlitterContext, which
// SetupContext fills with a row kernel and, where no fixed kernel fits, channel descriptors.
// ConvertRows or ScaleRows then walks the rows and hands them to that kernel through a BlitterJob,
// so the context must be set up first. Clear and FlipVertical use no context.
constexpr int kJobBilinearConvert = 7;

// The largest side whose 16.16 form fits in 32 bits: 65535 << 16 is 0xFFFF0000, while 65536 << 16
// would be cut to 0.
constexpr int32_t kMaxScaledSize = 65535;

uint8_t* RowAt(void* pixels, int32_t row, int32_t pitch)
{
    // The row is widened before the multiplication, so with a 64-bit ptrdiff_t an offset beyond
    // the int32_t range does not overflow.
    return static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(row) * pitch;
}

// For nearest sampling the job is a sum: 2 when the layouts differ plus 1 when the sizes differ,
// so a same-layout stretch is 1 and a converting stretch is 3. A bilinear request at equal sizes
// has nothing to filter and falls through to a copy or conversion. So does a scale mode that is
// neither nearest nor bilinear, even when sizes differ; the row walkers then crop to the common
// area.
int ChooseJobKind(int scaleMode, bool sameLayout, bool sizesDiffer)
{
    if (scaleMode == kBlitterScaleNearest)
        return (sameLayout ? 0 : 2) + (sizesDiffer ? 1 : 0);
    if (scaleMode == kBlitterScaleBilinear && sizesDiffer)
        return sameLayout ? kBlitterModeBilinear : kJobBilinearConvert;
    return sameLayout ? kJobPlainCopy : kBlitterModeConvert;
}

// A walk along one axis: the upper 16 bits of a position pick the source pixel and the lower 16
// are the fraction towards the next one, so 0x00018000 lies halfway between pixels 1 and 2.
struct AxisStep
{
    uint32_t start;
    uint32_t step;
};

// Source positions in 16.16 fixed point for D destination pixels over S source pixels.
// Bilinear shrinking samples between pixel pairs; bilinear enlarging lands the last
// sample exactly on the last source pixel; nearest sampling takes pixel centres.
AxisStep ComputeAxisStep(int mode, int destinationSize, int sourceSize)
{
    const uint64_t d = static_cast<uint64_t>(destinationSize);
    const uint64_t s = static_cast<uint64_t>(sourceSize);
    if (mode == kBlitterModeBilinear)
    {
        if (d < s)
        {
            // Shrinking 4 pixels to 2 gives a step of 131072 (2.0) and a start of 65536 - 32768 =
            // 32768 (0.5), so the samples at 0.5 and 2.5 blend pixels 0 with 1 and 2 with 3. As d
            // < s, the step is at least 65536 and the subtraction cannot go below 0.
            const uint32_t step = static_cast<uint32_t>((s << 16) / d);
            return {step / 2 - 32768, step};
        }
        // Enlarging 3 pixels to 5 gives (2 << 16) / 4 = 32768, hence positions 0, 0.5, 1, 1.5 and
        // 2. An axis of unchanged size gets a step of exactly 1.0. With one destination pixel the
        // divisor is held at 1 to avoid dividing by zero.
        const uint64_t divisor = d > 1 ? d - 1 : 1;
        return {0, static_cast<uint32_t>(((s - 1) << 16) / divisor)};
    }
    // Enlarging 2 pixels to 4 gives a step of 0.5 and a start of 0.25; the positions 0.25, 0.75,
    // 1.25 and 1.75 pick pixels 0, 0, 1 and 1.
    const uint32_t step = static_cast<uint32_t>((s << 16) / d);
    return {step / 2, step};
}

// The clear colour's channel moved into the surface's channel.
uint32_t MoveClearChannel(uint32_t color, uint32_t clearMask, uint32_t surfaceMask)
{
    return ChannelDescriptor::FromMasks(clearMask, surfaceMask).Apply(color);
}
} // namespace

void Blitter::Blit(const BlitterSurface& destination, const BlitterSurface& source, int scaleMode)
{
    if (destination.IsEmpty() || source.IsEmpty())
        return;
    const bool sizesDiffer = destination.width != source.width || destination.height != source.height;
    const bool sameLayout = destination.format == source.format;
    const int job = ChooseJobKind(scaleMode, sameLayout, sizesDiffer);
    if (job == kJobPlainCopy)
    {
        // A plain copy moves bytes without looking at channels, so it is taken before the integer
        // check and also serves float layouts.
        CopyRows(destination, source);
        return;
    }
    if (!destination.format.IsInteger() || !source.format.IsInteger())
    {
        ErrorString("Float blitting is not supported in the standalone player");
        return;
    }
    // A converting blit never filters: a bilinear request between layouts samples the nearest pixel.
    const int mode = (job & 2) != 0 ? (job & ~4) : job;
    BlitterContext context;
    SetupContext(context, destination.format, source.format, mode);
    // SetupContext leaves the kernel null when it finds none for these layouts; the destination
    // then stays as it was.
    if (context.kernel == nullptr)
        return;
    // Bit 0 tells scaling from a one-to-one walk. A converting bilinear job arrives here as 7 & ~4
    // = 3, so it still scales, but with the nearest-pixel positions of ComputeAxisStep.
    if ((mode & 1) != 0)
        ScaleRows(context, destination, source);
    else
        ConvertRows(context, destination, source);
}

void Blitter::CopyRows(const BlitterSurface& destination, const BlitterSurface& source)
{
    // Surfaces of different size share their first rows and columns; destination pixels outside
    // that common area are not written.
    const int32_t width = std::min(destination.width, source.width);
    const int32_t height = std::min(destination.height, source.height);
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(destination.format.GetBytesPerPixel());
    if (rowBytes == 0)
        return;
    // Rows are copied one by one because the pitches may differ, and bytes between the row's end
    // and the pitch are left alone. memmove also allows a row to overlap its own source.
    for (int32_t row = 0; row < height; ++row)
        std::memmove(RowAt(destination.pixels, row, destination.pitch), RowAt(source.pixels, row, source.pitch),
                     rowBytes);
}

void Blitter::ConvertRows(const BlitterContext& context, const BlitterSurface& destination,
                          const BlitterSurface& source)
{
    // One job serves the whole walk: the pixel count is set once, and each pass replaces just the
    // two row pointers.
    BlitterJob job;
    job.count = std::min(destination.width, source.width);
    const int32_t height = std::min(destination.height, source.height);
    for (int32_t row = 0; row < height; ++row)
    {
        job.destination = RowAt(destination.pixels, row, destination.pitch);
        job.source = RowAt(source.pixels, row, source.pitch);
        context.kernel(context, job);
    }
}

void Blitter::ScaleRows(const BlitterContext& context, const BlitterSurface& destination, const BlitterSurface& source)
{
    // Source positions are 16.16 fixed point: beyond 65535 pixels they could not address the
    // source, and a bilinear sample could step past its last pixel.
    if (std::max({destination.width, destination.height, source.width, source.height}) > kMaxScaledSize)
        return;
    // Both axes are computed on their own, so an image may shrink across and grow down in the same
    // call.
    const AxisStep x = ComputeAxisStep(context.mode, destination.width, source.width);
    const AxisStep y = ComputeAxisStep(context.mode, destination.height, source.height);
    BlitterJob job;
    job.count = destination.width;
    job.xStart = x.start;
    job.xStep = x.step;
    // The vertical position is unsigned, so the addition after the last row may wrap without
    // undefined behaviour; the loop ends before that value is used.
    uint32_t sourceY = y.start;
    for (int32_t row = 0; row < destination.height; ++row, sourceY += y.step)
    {
        const int32_t sourceRow = static_cast<int32_t>(sourceY >> 16);
        // The last row has no row below it: it is blended with itself.
        const int32_t nextRow = sourceRow + 1 < source.height ? sourceRow + 1 : sourceRow;
        job.source = RowAt(source.pixels, sourceRow, source.pitch);
        job.nextSource = RowAt(source.pixels, nextRow, source.pitch);
        // The fraction is the weight between the two source rows: a sourceY of 0x00028000 gives
        // row 2, next row 3 and a fraction of 0x8000, or one half.
        job.yFraction = sourceY & 0xFFFF;
        job.destination = RowAt(destination.pixels, row, destination.pitch);
        context.kernel(context, job);
    }
}

void Blitter::SetupContext(BlitterContext& context, const PixelFormat& destinationFormat,
                           const PixelFormat& sourceFormat, int kernelMode)
{
    // Resetting the context clears the kernel, so the early return and the default case below both
    // report failure to Blit as a null kernel.
    context = BlitterContext{};
    context.mode = kernelMode;
    context.destinationFormat = destinationFormat;
    context.sourceFormat = sourceFormat;
    if (destinationFormat.GetBytesPerPixel() > 4 || sourceFormat.GetBytesPerPixel() > 4)
        return;
    switch (kernelMode)
    {
    case kBlitterModeStretch:
        context.kernel = GetSameLayoutStretchKernel(sourceFormat.GetBytesPerPixel());
        break;
    case kBlitterModeConvert:
    case kBlitterModeConvertStretch:
        // Fixed kernels for known layout pairs are tried first. Only when there is none are
        // descriptors built from the channel masks for a general kernel, so after a fixed match
        // the descriptors and fill keep their reset values.
        context.kernel = GetFixedConversionKernel(kernelMode, FindCanonicalLayout(sourceFormat),
                                                  FindCanonicalLayout(destinationFormat));
        if (context.kernel == nullptr)
            SetupConversion(context, destinationFormat, sourceFormat);
        break;
    case kBlitterModeBilinear:
        context.kernel = GetFixedBilinearKernel(FindCanonicalLayout(sourceFormat));
        if (context.kernel == nullptr)
            SetupBilinear(context, sourceFormat);
        break;
    default:
        break;
    }
}

void Blitter::SetupConversion(BlitterContext& context, const PixelFormat& destinationFormat,
                              const PixelFormat& sourceFormat)
{
    // An intensity source offers its intensity as each colour channel.
    const bool intensitySource = sourceFormat.IsIntensity();
    const uint32_t sourceRed = intensitySource ? sourceFormat.GetIntensityMask() : sourceFormat.GetRedMask();
    const uint32_t sourceGreen = intensitySource ? sourceFormat.GetIntensityMask() : sourceFormat.GetGreenMask();
    const uint32_t sourceBlue = sourceFormat.GetBlueMask();
    const int sourceBytes = sourceFormat.GetBytesPerPixel();
    const int destinationBytes = destinationFormat.GetBytesPerPixel();
    context.alpha = ChannelDescriptor::FromMasks(sourceFormat.GetAlphaMask(), destinationFormat.GetAlphaMask());
    if (destinationFormat.IsIntensity())
    {
        // For an intensity destination the colour channels are first brought to 8 bits, and the
        // intensity descriptor then takes an 8-bit value to the destination's own mask.
        context.red = ChannelDescriptor::FromMasks(sourceRed, 0xFF);
        context.green = ChannelDescriptor::FromMasks(sourceGreen, 0xFF);
        context.blue = ChannelDescriptor::FromMasks(sourceBlue, 0xFF);
        context.intensity = ChannelDescriptor::FromMasks(0xFF, destinationFormat.GetIntensityMask());
        context.kernel = GetIntensityConversionKernel(context.mode, sourceBytes, destinationBytes);
    }
    else
    {
        context.red = ChannelDescriptor::FromMasks(sourceRed, destinationFormat.GetRedMask());
        context.green = ChannelDescriptor::FromMasks(sourceGreen, destinationFormat.GetGreenMask());
        context.blue = ChannelDescriptor::FromMasks(sourceBlue, destinationFormat.GetBlueMask());
        context.kernel = GetConversionKernel(context.mode, sourceBytes, destinationBytes);
    }
    // A source without alpha gives opaque pixels.
    context.fill = sourceFormat.HasAlpha() ? 0 : destinationFormat.GetAlphaMask();
}

// One format is enough here, because Blit chooses the bilinear mode only when source and
// destination share a layout. The descriptors widen channels to 8 bits for the filtering kernel.
void Blitter::SetupBilinear(BlitterContext& context, const PixelFormat& format)
{
    context.alpha = ChannelDescriptor::ToEightBits(format.GetAlphaMask());
    if (format.IsIntensity())
    {
        context.intensity = ChannelDescriptor::ToEightBits(format.GetIntensityMask());
        context.kernel = GetIntensityBilinearKernel(format.GetBytesPerPixel());
        return;
    }
    context.red = ChannelDescriptor::ToEightBits(format.GetRedMask());
    context.green = ChannelDescriptor::ToEightBits(format.GetGreenMask());
    context.blue = ChannelDescriptor::ToEightBits(format.GetBlueMask());
    context.kernel = GetBilinearKernel(format.GetBytesPerPixel());
}

void Blitter::Clear(const BlitterSurface& surface, uint32_t color, uint32_t flags)
{
    if (surface.IsEmpty())
        return;
    const PixelFormat& format = surface.format;
    if (!format.IsInteger())
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    const BlitterClearKernel kernel = GetClearKernel(format.GetBytesPerPixel());
    if (kernel == nullptr)
        return;
    // The alpha value is computed whatever the flags say; the write mask decides whether it
    // reaches the surface.
    const uint32_t alphaWrite = (flags & kBlitterClearAlpha) ? format.GetAlphaMask() : 0;
    const uint32_t alphaValue = MoveClearChannel(color, kClearColorPixelFormat.GetAlphaMask(), format.GetAlphaMask());
    uint32_t writeMask;
    uint32_t value;
    if (format.IsIntensity())
    {
        writeMask = ((flags & kBlitterClearColor) ? format.GetIntensityMask() : 0) | alphaWrite;
        // The clear colour is a 0xAARRGGBB word, so red, green and blue are taken from bits 16, 8
        // and 0 before being reduced to one 8-bit luminance.
        const uint32_t luminance = Luminance((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
        value = ChannelDescriptor::FromMasks(0xFF, format.GetIntensityMask()).Apply(luminance) | alphaValue;
    }
    else
    {
        writeMask =
            ((flags & kBlitterClearColor) ? (format.GetRedMask() | format.GetGreenMask() | format.GetBlueMask()) : 0) |
            alphaWrite;
        value = MoveClearChannel(color, kClearColorPixelFormat.GetRedMask(), format.GetRedMask()) |
                MoveClearChannel(color, kClearColorPixelFormat.GetGreenMask(), format.GetGreenMask()) |
                MoveClearChannel(color, kClearColorPixelFormat.GetBlueMask(), format.GetBlueMask()) | alphaValue;
    }
    // The value is cut to the bits being written and the inverse mask names the bits to keep.
    // Clearing just the alpha of a layout with alpha mask 0xFF000000 passes a keep mask of
    // 0x00FFFFFF; with neither flag set the value is 0 and the keep mask is all ones.
    for (int32_t row = 0; row < surface.height; ++row)
        kernel(RowAt(surface.pixels, row, surface.pitch), surface.width, value & writeMask, ~writeMask);
}

void Blitter::FlipVertical(const BlitterSurface& surface)
{
    if (surface.IsEmpty())
        return;
    const PixelFormat& format = surface.format;
    const size_t pixelBytes = static_cast<size_t>(surface.width) * static_cast<size_t>(format.GetBytesPerPixel());
    // Rows are exchanged in whole units: 16-bit for half floats, 32-bit for floats, whole
    // pixels of 1 to 4 bytes for integer layouts; any other layout is left alone.
    size_t rowBytes;
    if (format.GetType() & kPixelFormatFloat16)
        rowBytes = pixelBytes / 2 * 2;
    else if (format.GetType() & kPixelFormatFloat32)
        rowBytes = pixelBytes / 4 * 4;
    else if (format.IsInteger() && format.GetBytesPerPixel() >= 1 && format.GetBytesPerPixel() <= 4)
        rowBytes = pixelBytes;
    else
        return;
    uint8_t* top = RowAt(surface.pixels, 0, surface.pitch);
    uint8_t* bottom = RowAt(surface.pixels, surface.height - 1, surface.pitch);
    // The two pointers close in from both ends and stop when they meet: with 5 rows, 0 and 4 then
    // 1 and 3 are exchanged, and row 2 stays in place. Padding beyond rowBytes is not moved.
    for (; top < bottom; top += surface.pitch, bottom -= surface.pitch)
        std::swap_ranges(top, top + rowBytes, bottom);
}
