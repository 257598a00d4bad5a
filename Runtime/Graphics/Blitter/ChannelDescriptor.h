// How one channel moves from a source pixel value into a destination pixel value:
// ((v >> right shift) << left shift) & mask, a shift of 32 or more giving 0.
#pragma once

#include <bit>
#include <cstdint>

struct ChannelDescriptor
{
    uint32_t leftShift = 0;
    uint32_t rightShift = 0;
    uint32_t mask = 0;

    // Aligns the channel's highest bits: widening leaves the new low bits 0, narrowing
    // drops low bits. An empty mask on either side makes the channel contribute nothing.
    static constexpr ChannelDescriptor FromMasks(uint32_t sourceMask, uint32_t destinationMask);
    // Moves a channel to and from an 8-bit value, for bilinear filtering.
    static constexpr ChannelDescriptor ToEightBits(uint32_t mask);

    constexpr uint32_t Apply(uint32_t value) const
    {
        if (rightShift >= 32 || leftShift >= 32)
            return 0;
        return ((value >> rightShift) << leftShift) & mask;
    }
    // For a ToEightBits descriptor: the channel's 8-bit value, and an 8-bit value back.
    constexpr uint32_t ToEightBitValue(uint32_t value) const
    {
        if (rightShift >= 32 || leftShift >= 32)
            return 0;
        return ((value >> rightShift) << leftShift) & 0xFF;
    }
    constexpr uint32_t FromEightBitValue(uint32_t value) const
    {
        if (rightShift >= 32 || leftShift >= 32)
            return 0;
        return ((value >> leftShift) << rightShift) & mask;
    }
};

constexpr ChannelDescriptor ChannelDescriptor::FromMasks(uint32_t sourceMask, uint32_t destinationMask)
{
    if (sourceMask == 0 || destinationMask == 0)
        return ChannelDescriptor{};
    const int d = static_cast<int>(std::bit_width(destinationMask)) - static_cast<int>(std::bit_width(sourceMask));
    ChannelDescriptor descriptor;
    descriptor.leftShift = d > 0 ? static_cast<uint32_t>(d) : 0;
    descriptor.rightShift = d > 0 ? 0 : static_cast<uint32_t>(-d);
    descriptor.mask = destinationMask & ((sourceMask >> descriptor.rightShift) << descriptor.leftShift);
    return descriptor;
}

constexpr ChannelDescriptor ChannelDescriptor::ToEightBits(uint32_t mask)
{
    if (mask == 0)
        return ChannelDescriptor{0, 32, 0};
    const int top = static_cast<int>(std::bit_width(mask)) - 1;
    ChannelDescriptor descriptor;
    descriptor.leftShift = top < 7 ? static_cast<uint32_t>(7 - top) : 0;
    descriptor.rightShift = top > 7 ? static_cast<uint32_t>(top - 7) : 0;
    descriptor.mask = mask & ((0xFFu >> descriptor.leftShift) << descriptor.rightShift);
    return descriptor;
}
