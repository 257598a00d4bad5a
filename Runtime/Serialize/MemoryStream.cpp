// In-memory byte stream: reads bounded by the capacity, stores that grow the block.
#include "Runtime/Serialize/MemoryStream.h"

#include <cstring>

namespace
{
// Typed reads and stores all funnel through ReadBuffer and StoreBuffer, which copy raw bytes and
// advance their own position. Reads stop at the capacity, not at the write position, and a store
// that needs room replaces the block through Grow.
constexpr size_t kMemoryStreamGrowStep = 4096;
}

MemoryStream::MemoryStream(void* data, size_t size)
    : m_OwnsMemory(data == nullptr), m_Capacity(size),
      m_Data(data != nullptr ? static_cast<uint8_t*>(data) : new uint8_t[size]())
{
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsMemory)
        delete[] m_Data;
}

template <class T> T MemoryStream::ReadValue()
{
    // Stays zero when ReadBuffer refuses, since a refused read copies nothing and leaves the read
    // position alone.
    T value{};
    ReadBuffer(&value, sizeof(T));
    return value;
}

uint8_t MemoryStream::ReadByte()
{
    return ReadValue<uint8_t>();
}

uint16_t MemoryStream::ReadWord()
{
    return ReadValue<uint16_t>();
}

uint32_t MemoryStream::ReadDword()
{
    return ReadValue<uint32_t>();
}

float MemoryStream::ReadFloat()
{
    return ReadValue<float>();
}

double MemoryStream::ReadDouble()
{
    return ReadValue<double>();
}

bool MemoryStream::ReadBuffer(void* destination, size_t size)
{
    // Subtracting keeps a huge size from wrapping a sum; the read position never passes the
    // capacity.
    if (size > m_Capacity - m_ReadPosition)
        return false;
    std::memcpy(destination, m_Data + m_ReadPosition, size);
    m_ReadPosition += size;
    return true;
}

void MemoryStream::StoreByte(uint8_t value)
{
    StoreBuffer(&value, sizeof(value));
}

void MemoryStream::StoreWord(uint16_t value)
{
    StoreBuffer(&value, sizeof(value));
}

void MemoryStream::StoreDword(uint32_t value)
{
    StoreBuffer(&value, sizeof(value));
}

void MemoryStream::StoreFloat(float value)
{
    StoreBuffer(&value, sizeof(value));
}

void MemoryStream::StoreDouble(double value)
{
    StoreBuffer(&value, sizeof(value));
}

void MemoryStream::StoreBuffer(const void* source, size_t size)
{
    // An exact fit grows too, so the write position ends below the capacity after a store.
    if (m_WritePosition + size >= m_Capacity)
        Grow(size);
    std::memcpy(m_Data + m_WritePosition, source, size);
    m_WritePosition += size;
}

// One step always suffices: the write position never exceeds the capacity.
void MemoryStream::Grow(size_t size)
{
    // Capacity 100 and size 5000 give 10100; size 10 gives 4196.
    const size_t newCapacity = m_Capacity + (size <= kMemoryStreamGrowStep ? kMemoryStreamGrowStep : 2 * size);
    uint8_t* block = new uint8_t[newCapacity]();
    std::memcpy(block, m_Data, m_WritePosition);
    // A borrowed block stays with its caller; the replacement is owned.
    if (m_OwnsMemory)
        delete[] m_Data;
    m_Data = block;
    m_Capacity = newCapacity;
    m_OwnsMemory = true;
}
