// The byte stream that mesh cooking writes into and kit meshes are read back from: the
// engine's memory stream behind the physics kit's stream interface.
#pragma once

#include "Platform/PhysicsKit/ByteStream.h"
#include "Runtime/Serialize/MemoryStream.h"

class MeshCookingStream : public PhysicsKit::ByteStream
{
public:
    MeshCookingStream() : m_Stream(nullptr, 0) {}

    bool storeBuffer(const void* data, size_t size) override;
    // The memory stream reads up to its capacity; reads here stop at the bytes written.
    bool readBuffer(void* data, size_t size) override;

private:
    MemoryStream m_Stream;
    size_t m_Written = 0;
    size_t m_Read = 0;
};
