// In-memory byte stream: writes append, reads consume from a read position.
#pragma once

#include "Platform/PhysicsKit/ByteStream.h"

#include <cstdint>
#include <vector>

namespace PhysicsKit
{

// Keeps its own byte vector and one read position, so data stored first can be read back from the
// same object, and read again after Rewind.
class MemoryByteStream : public ByteStream
{
public:
    MemoryByteStream() = default;
    explicit MemoryByteStream(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}

    bool storeBuffer(const void* data, size_t size) override;
    bool readBuffer(void* data, size_t size) override;

    const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }
    // Edits made here do not move the read position, which must stay within the vector.
    std::vector<uint8_t>& GetBytes() { return m_Bytes; }
    void Rewind() { m_ReadPosition = 0; }

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_ReadPosition = 0;
};

} // namespace PhysicsKit
