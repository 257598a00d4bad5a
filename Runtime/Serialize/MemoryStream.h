// An in-memory byte stream with separate read and write positions; the physics kit cooks
// meshes into it and reads them back. Values are stored in the host's byte order.
#pragma once

#include <cstddef>
#include <cstdint>

class MemoryStream
{
public:
    // With data the stream reads (and may overwrite) that block without owning it; without,
    // it allocates and owns a zeroed block of size bytes.
    MemoryStream(void* data, size_t size);
    virtual ~MemoryStream();
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // Typed reads give 0 when fewer bytes than the value's size are left before the capacity.
    virtual uint8_t ReadByte();
    virtual uint16_t ReadWord();
    virtual uint32_t ReadDword();
    virtual float ReadFloat();
    virtual double ReadDouble();
    // Copies nothing and returns false when fewer than size bytes are left.
    virtual bool ReadBuffer(void* destination, size_t size);

    virtual void StoreByte(uint8_t value);
    virtual void StoreWord(uint16_t value);
    virtual void StoreDword(uint32_t value);
    virtual void StoreFloat(float value);
    virtual void StoreDouble(double value);
    // Appends at the write position, growing the block by at least 4096 bytes when needed.
    virtual void StoreBuffer(const void* source, size_t size);

private:
    template <class T> T ReadValue();
    void Grow(size_t size);

    bool m_OwnsMemory;
    size_t m_ReadPosition = 0;
    size_t m_WritePosition = 0;
    size_t m_Capacity;
    uint8_t* m_Data;
};
