// Conversion of basic values between the host's byte order and the little-endian order of
// serialized object data. On a little-endian host these are identities.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

template <class TUnsigned> constexpr TUnsigned ReverseBytes(TUnsigned value)
{
    static_assert(std::is_unsigned_v<TUnsigned>);
    TUnsigned result = 0;
    for (unsigned i = 0; i < sizeof(TUnsigned); ++i)
    {
        result = static_cast<TUnsigned>((result << 8) | (value & 0xFF));
        value = static_cast<TUnsigned>(value >> 8);
    }
    return result;
}

template <size_t kSize> struct UnsignedOfSize;
template <> struct UnsignedOfSize<1>
{
    using Type = uint8_t;
};
template <> struct UnsignedOfSize<2>
{
    using Type = uint16_t;
};
template <> struct UnsignedOfSize<4>
{
    using Type = uint32_t;
};
template <> struct UnsignedOfSize<8>
{
    using Type = uint64_t;
};

// The same conversion both ways: stored order to host order and back.
template <class T> constexpr T ToStoredByteOrder(T value)
{
    static_assert(std::is_arithmetic_v<T>, "only numbers have a byte order");
    if constexpr (std::endian::native == std::endian::little || sizeof(T) == 1)
    {
        return value;
    }
    else
    {
        using Bits = typename UnsignedOfSize<sizeof(T)>::Type;
        return std::bit_cast<T>(ReverseBytes(std::bit_cast<Bits>(value)));
    }
}
