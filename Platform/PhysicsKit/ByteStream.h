// Byte-stream interface through which meshes are cooked and read back. The engine's memory
// stream implements it; MemoryByteStream is the kit's own in-memory form.
#pragma once

#include <cstddef>

namespace PhysicsKit
{

class ByteStream
{
public:
    virtual ~ByteStream() = default;
    // Appends size bytes; false when the stream cannot take them.
    virtual bool storeBuffer(const void* data, size_t size) = 0;
    // Reads exactly size bytes; false (and nothing defined in data) when fewer are left.
    virtual bool readBuffer(void* data, size_t size) = 0;
};

} // namespace PhysicsKit
