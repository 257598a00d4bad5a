// Packing and unpacking of the bit-packed float, integer and quaternion arrays.
#include "Runtime/Utilities/PackedBitVector.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Appends values of a fixed bit count to a zeroed byte array.
class BitWriter
{
public:
    // Keeps a reference, so the array must outlive the writer and already have its full size;
    // Write does not grow it.
    explicit BitWriter(std::vector<uint8_t>& data) : m_Data(data) {}

    void Write(uint32_t value, int bits)
    {
        for (int done = 0; done < bits;)
        {
            const size_t byte = m_Position >> 3;
            const int shift = static_cast<int>(m_Position & 7);
            // Takes what fits in the current byte, low bits first. A 10-bit value at bit position
            // 6 puts 2 bits in byte 0 and the other 8 in byte 1. With 0 bits the loop does not
            // run.
            const int take = std::min(8 - shift, bits - done);
            const uint32_t mask = (1u << take) - 1u;
            // The OR keeps bits of earlier values in a shared byte, which is why the array must
            // start zeroed.
            m_Data[byte] = static_cast<uint8_t>(m_Data[byte] | (((value >> done) & mask) << shift));
            done += take;
            m_Position += static_cast<size_t>(take);
        }
    }

private:
    std::vector<uint8_t>& m_Data;
    size_t m_Position = 0;
};

// Reads values of a fixed bit count; the caller has checked that the data holds them.
class BitReader
{
public:
    BitReader(const std::vector<uint8_t>& data, size_t firstBit) : m_Data(data), m_Position(firstBit) {}

    uint32_t Read(int bits)
    {
        uint32_t value = 0;
        for (int done = 0; done < bits;)
        {
            const size_t byte = m_Position >> 3;
            const int shift = static_cast<int>(m_Position & 7);
            const int take = std::min(8 - shift, bits - done);
            const uint32_t mask = (1u << take) - 1u;
            // Mirrors BitWriter::Write: each piece is shifted down from its place in the byte and
            // up to its place in the value.
            value |= ((static_cast<uint32_t>(m_Data[byte]) >> shift) & mask) << done;
            done += take;
            m_Position += static_cast<size_t>(take);
        }
        return value;
    }

private:
    const std::vector<uint8_t>& m_Data;
    size_t m_Position;
};

// 2^bits - 1 for 0 to 32 bits.
uint64_t MaxQuantized(int bits)
{
    // The shift is done in 64 bits because shifting a 32-bit value by 32 is undefined.
    return (uint64_t(1) << bits) - 1u;
}

// Stored data is trusted only as far as it goes: items beyond the bytes, or a bit count above
// 32, would read past the array.
bool HoldsItems(const std::vector<uint8_t>& data, uint64_t lastItem, int bits, const char* what)
{
    // The bit count is checked first, so the size is not computed for a count above 32.
    if (bits <= 32 && PackedBitVector::GetDataSize(lastItem, bits) <= data.size())
        return true;
    ErrorString(std::string("Packed ") + what + " data is shorter than its item count and bit size.");
    return false;
}

int IntBitCount(uint32_t largest)
{
    // In single precision, as stored data was made.
    const float bits = std::ceil(std::log2(static_cast<float>(largest) + 1.0f));
    // A largest value of 5 gives log2(6), about 2.58, so 3 bits; 255 gives 8 and 256 gives 9. A
    // largest value of 0 gives 0 bits.
    return static_cast<int>(std::clamp(bits, 0.0f, 32.0f));
}

template <class T> void PackIntValues(PackedIntVector& out, const T* values, size_t count)
{
    uint32_t largest = 0;
    for (size_t i = 0; i < count; ++i)
        largest = std::max<uint32_t>(largest, values[i]);
    const int bits = IntBitCount(largest);
    out.m_NumItems = static_cast<uint32_t>(count);
    out.m_BitSize = static_cast<uint8_t>(bits);
    // Must come before the writing, since the writer indexes straight into these zeroed bytes.
    out.m_Data.assign(PackedBitVector::GetDataSize(count, bits), 0);
    BitWriter writer(out.m_Data);
    for (size_t i = 0; i < count; ++i)
        writer.Write(values[i], bits);
}

// The output must have room for m_NumItems values. When the data is too short it is left untouched
// and the result is false.
template <class T> bool UnpackIntValues(const PackedIntVector& vector, T* out)
{
    const int bits = vector.m_BitSize;
    if (!HoldsItems(vector.m_Data, vector.m_NumItems, bits, "integer"))
        return false;
    BitReader reader(vector.m_Data, 0);
    for (uint32_t i = 0; i < vector.m_NumItems; ++i)
        out[i] = static_cast<T>(reader.Read(bits));
    return true;
}

// The dropped component: the largest magnitude, with w, then z, then x preferred on ties as listed.
int DroppedComponent(const float q[4])
{
    const float ax = std::fabs(q[0]);
    const float ay = std::fabs(q[1]);
    const float az = std::fabs(q[2]);
    const float aw = std::fabs(q[3]);
    // The comparisons are strict, so w or z is chosen only when it is larger than those it is
    // compared with. Four equal components drop x.
    if (aw > std::max(std::max(ax, ay), az))
        return 3;
    if (az > std::max(ax, ay))
        return 2;
    return ax >= ay ? 0 : 1;
}

// The first component after the dropped one gets 9 bits, the other two 10.
int QuaternionComponentBits(int component, int dropped)
{
    // The remainder wraps the index: when w (3) is dropped, x (0) gets the 9 bits. With the 3-bit
    // header this makes 3 + 9 + 10 + 10 = 32 bits for each quaternion.
    return component == (dropped + 1) % 4 ? 9 : 10;
}
} // namespace

void PackedBitVector::PackFloats(PackedFloatVector& out, const float* values, size_t count, int baseBits, bool adaptive)
{
    float largest = -std::numeric_limits<float>::infinity();
    float smallest = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < count; ++i)
    {
        largest = std::max(largest, values[i]);
        smallest = std::min(smallest, values[i]);
    }
    const float range = largest - smallest;

    float bits = static_cast<float>(baseBits);
    // Widens or narrows the count with the range, so the step size stays about the same: base 10
    // gives 12 bits for a range of 4 and 8 bits for a range of 0.25.
    if (adaptive)
        bits += std::ceil(std::log2(range));
    // Equal values (range 0) make the adaptive count fall below 0: they take no bits at all.
    const int bitCount = bits > 0.0f ? static_cast<int>(std::min(bits, 32.0f)) : 0;

    out.m_NumItems = static_cast<uint32_t>(count);
    out.m_Range = range;
    out.m_Start = smallest;
    out.m_BitSize = static_cast<uint8_t>(bitCount);
    out.m_Data.assign(GetDataSize(count, bitCount), 0);

    const uint64_t maxCode = MaxQuantized(bitCount);
    const float maxQuantized = static_cast<float>(maxCode);
    const float inverseRange = 1.0f / range;
    BitWriter writer(out.m_Data);
    for (size_t i = 0; i < count; ++i)
    {
        // Position of the value within the range, from 0 to 1. With 8 bits, start -1 and range 2,
        // the value 0 gives 0.5, then 127.5, which is cut to code 127.
        const float t = inverseRange * (values[i] - smallest);
        // A NaN (range 0) quantises to 0.
        const float clamped = t >= 0.0f ? std::min(t, 1.0f) : 0.0f;
        // From 25 bits on the float maximum rounds up to 2^bits, which would wrap to 0.
        const uint32_t q = static_cast<uint32_t>(std::min(double(maxQuantized * clamped), double(maxCode)));
        writer.Write(q, bitCount);
    }
}

bool PackedBitVector::UnpackFloats(const PackedFloatVector& vector, float* out, uint32_t first, int32_t count)
{
    // A negative count means everything from first to the end. A first beyond the end yields 0
    // items here and is then refused by the check below.
    const uint32_t items =
        count < 0 ? vector.m_NumItems - std::min(first, vector.m_NumItems) : static_cast<uint32_t>(count);
    const int bits = vector.m_BitSize;
    // Added in 64 bits, so a large first and count cannot wrap round and pass.
    if (uint64_t(first) + items > vector.m_NumItems)
    {
        ErrorString("Packed float items requested beyond the item count.");
        return false;
    }
    if (!HoldsItems(vector.m_Data, uint64_t(first) + items, bits, "float"))
        return false;
    // Equal values and vectors without bits decode to their start.
    if (vector.m_Range == 0.0f || bits == 0)
    {
        std::fill(out, out + items, vector.m_Start);
        return true;
    }
    // Codes per unit of value. With 8 bits and range 2 it is 127.5, so code 127 from start -1
    // decodes to about -0.004 where 0 was packed; cutting the fraction costs up to one step.
    const float scale = static_cast<float>(MaxQuantized(bits)) * (1.0f / vector.m_Range);
    // Items are packed without padding, so item 3 of 10 bits starts at bit 30, which is bit 6 of
    // byte 3.
    BitReader reader(vector.m_Data, size_t(first) * static_cast<size_t>(bits));
    for (uint32_t i = 0; i < items; ++i)
        out[i] = static_cast<float>(reader.Read(bits)) / scale + vector.m_Start;
    return true;
}

void PackedBitVector::PackInts(PackedIntVector& out, const uint32_t* values, size_t count)
{
    PackIntValues(out, values, count);
}

void PackedBitVector::PackInts(PackedIntVector& out, const uint16_t* values, size_t count)
{
    PackIntValues(out, values, count);
}

bool PackedBitVector::UnpackInts(const PackedIntVector& vector, uint32_t* out)
{
    return UnpackIntValues(vector, out);
}

bool PackedBitVector::UnpackInts(const PackedIntVector& vector, uint16_t* out)
{
    return UnpackIntValues(vector, out);
}

// Stores three components and the sign of the fourth, which unpacking rebuilds from unit length,
// so the input must be normalised. Dropping the largest keeps that square root away from 0, where
// small rounding errors would grow.
void PackedBitVector::PackQuaternions(PackedQuatVector& out, const Quaternionf* quaternions, size_t count)
{
    out.m_NumItems = static_cast<uint32_t>(count);
    out.m_Data.assign(count * 4, 0);
    BitWriter writer(out.m_Data);
    for (size_t i = 0; i < count; ++i)
    {
        const float q[4] = {quaternions[i].x, quaternions[i].y, quaternions[i].z, quaternions[i].w};
        const int dropped = DroppedComponent(q);
        // The low two header bits hold the dropped index and the third its sign: a negative w
        // gives 3 + 4 = 7.
        writer.Write(static_cast<uint32_t>(dropped + (q[dropped] < 0.0f ? 4 : 0)), 3);
        for (int j = 0; j < 4; ++j)
        {
            if (j == dropped)
                continue;
            const int bits = QuaternionComponentBits(j, dropped);
            // Maps -1..1 to 0..1; the clamp keeps slight overshoot from rounding within the code
            // range.
            const float t = std::clamp((q[j] + 1.0f) * 0.5f, 0.0f, 1.0f);
            writer.Write(static_cast<uint32_t>(t * static_cast<float>(MaxQuantized(bits))), bits);
        }
    }
}

bool PackedBitVector::UnpackQuaternions(const PackedQuatVector& vector, Quaternionf* out)
{
    // Each quaternion fills exactly 32 bits, so that serves as the item size.
    if (!HoldsItems(vector.m_Data, vector.m_NumItems, 32, "quaternion"))
        return false;
    BitReader reader(vector.m_Data, 0);
    for (uint32_t i = 0; i < vector.m_NumItems; ++i)
    {
        const uint32_t header = reader.Read(3);
        const int dropped = static_cast<int>(header & 3);
        float q[4] = {};
        float sum = 0.0f;
        // Components must be read in the same order and with the same widths as they were written,
        // or the rest of the stream shifts.
        for (int j = 0; j < 4; ++j)
        {
            if (j == dropped)
                continue;
            const int bits = QuaternionComponentBits(j, dropped);
            const double half = static_cast<double>(MaxQuantized(bits)) * 0.5;
            // For 10 bits half is 511.5, so code 0 gives -1 and code 1023 gives 1. A packed 0 was
            // cut to 511 and returns as about -0.001.
            q[j] = static_cast<float>(reader.Read(bits) / half - 1.0);
            sum += q[j] * q[j];
        }
        // Rounding can push the sum of the three kept squares just above 1.
        q[dropped] = std::sqrt(std::max(0.0f, 1.0f - sum));
        // The square root is never negative, so the sign comes from the header.
        if ((header & 4) != 0)
            q[dropped] = -q[dropped];
        out[i] = Quaternionf(q[0], q[1], q[2], q[3]);
    }
    return true;
}
