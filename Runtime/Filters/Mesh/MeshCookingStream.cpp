// Cooked mesh bytes kept in an owned memory stream: writes append, reads consume.
#include "Runtime/Filters/Mesh/MeshCookingStream.h"

bool MeshCookingStream::storeBuffer(const void* data, size_t size)
{
    m_Stream.StoreBuffer(data, size);
    m_Written += size;
    return true;
}

bool MeshCookingStream::readBuffer(void* data, size_t size)
{
    if (size > m_Written - m_Read || !m_Stream.ReadBuffer(data, size))
        return false;
    m_Read += size;
    return true;
}
