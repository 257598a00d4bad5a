// In-memory byte stream.
#include "Platform/PhysicsKit/MemoryByteStream.h"

#include <cstring>

namespace PhysicsKit
{

// Appends stored bytes to a vector and copies them out again from a separate read position.
bool MemoryByteStream::storeBuffer(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
    return true;
}

bool MemoryByteStream::readBuffer(void* data, size_t size)
{
    // Compares with the bytes left, because position plus size could wrap. A short read consumes
    // nothing.
    if (size > m_Bytes.size() - m_ReadPosition)
        return false;
    if (size != 0)
        std::memcpy(data, m_Bytes.data() + m_ReadPosition, size);
    m_ReadPosition += size;
    return true;
}

} // namespace PhysicsKit
