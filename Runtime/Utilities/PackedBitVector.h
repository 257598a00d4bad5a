// Bit-packed arrays of quantised floats, unsigned integers and unit quaternions, as compressed
// meshes and compressed rotation curves store them, and the packing and unpacking of each form.
#pragma once

#include "Runtime/Math/Quaternion.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Items sit back to back in the byte array: item i covers bits [i * bits, (i + 1) * bits),
// least significant bit first, bit k of the stream being bit (k mod 8) of byte k / 8.

// Floats quantised over [start, start + range] with a fixed bit count.
struct PackedFloatVector
{
    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    uint8_t m_BitSize = 0;
    std::vector<uint8_t> m_Data;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferUInt32(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        // Byte arrays are aligned after their bytes by every backend.
        transfer.Transfer(m_Data, "m_Data");
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

// Unsigned integers with the bit count of the largest one.
struct PackedIntVector
{
    uint32_t m_NumItems = 0;
    uint8_t m_BitSize = 0;
    std::vector<uint8_t> m_Data;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferUInt32(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

// Unit quaternions in 32 bits each: the largest component dropped, the other three quantised.
struct PackedQuatVector
{
    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferUInt32(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
    }
};

class PackedBitVector
{
public:
    // Quantises the values with baseBits bits; adaptive adds ceil(log2(range)) bits (at most
    // 32 bits in all; a count below 0, as for equal values, is stored as 0 bits).
    static void PackFloats(PackedFloatVector& out, const float* values, size_t count, int baseBits, bool adaptive);
    // Writes count items from item first on (count -1: all items). A vector whose data is too
    // short for its item count and bit size is refused with an error and nothing is written.
    static bool UnpackFloats(const PackedFloatVector& vector, float* out, uint32_t first = 0, int32_t count = -1);

    // Values with the bit count of the largest value (0 bits when all are 0).
    static void PackInts(PackedIntVector& out, const uint32_t* values, size_t count);
    static void PackInts(PackedIntVector& out, const uint16_t* values, size_t count);
    // Writes every item; the 16-bit form keeps the low 16 bits. Refuses short data as above.
    static bool UnpackInts(const PackedIntVector& vector, uint32_t* out);
    static bool UnpackInts(const PackedIntVector& vector, uint16_t* out);

    static void PackQuaternions(PackedQuatVector& out, const Quaternionf* quaternions, size_t count);
    static bool UnpackQuaternions(const PackedQuatVector& vector, Quaternionf* out);

    // The bytes that count items of bits bits take.
    static size_t GetDataSize(size_t count, int bits) { return (count * static_cast<size_t>(bits) + 7) / 8; }
};
