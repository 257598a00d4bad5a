// The binary read backend: reads an object's fields from their stored byte form through a
// cached block reader. Arrays of plain values are one block copy. Counts and lengths read
// from the data are checked against the bytes left in the object's range before they size
// anything; a count that cannot be right makes the reader corrupt (reported once) and the
// container empty, and the rest of the object reads as zeros.
#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/CachedBlockReader.h"
#include "Runtime/Serialize/TransferFunctions/StoredByteOrder.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

#include <bit>
#include <cstdint>
#include <utility>

class BinaryReadTransfer : public TransferBase<BinaryReadTransfer>
{
public:
    // flags: kTransferFileReferences converts stored (m_FileID, m_PathID) pairs to instance
    // IDs; kTransferOtherByteOrder marks data in the other byte order.
    explicit BinaryReadTransfer(uint32_t flags = 0) : m_Flags(flags) {}
    BinaryReadTransfer(const BinaryReadTransfer&) = delete;
    BinaryReadTransfer& operator=(const BinaryReadTransfer&) = delete;

    // Reads are bounded by [position, position + size), the object's range in the cache.
    void SetupRead(CacheBase& cache, int64_t position, int64_t size) { m_Reader.InitRead(cache, position, size); }
    // The same, starting in the hold's block when it is free to lend it.
    void SetupRead(CacheBase& cache, int64_t position, int64_t size, CachedBlockHold& hold)
    {
        m_Reader.InitRead(cache, position, size, hold);
    }
    CachedBlockReader& GetCachedReader() { return m_Reader; }
    uint32_t GetFlags() const { return m_Flags; }

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsTypeTree() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    bool NeedsInstanceIDRemapping() const { return (m_Flags & kTransferFileReferences) != 0; }

    void SetVersion(int) {}
    // Skips to the next multiple of 4 of the absolute position.
    void Align() { m_Reader.Align(); }
    // Bulk read; after a corruption report the bytes read as zeros.
    void ReadDirect(void* buffer, int64_t length) { m_Reader.Read(buffer, length); }

    // Reads the byte count of a typeless block (0 when it cannot be right); the bytes follow
    // through ReadTypelessData.
    void TransferTypelessData(int32_t& byteCount, const char*, TransferMetaFlags = 0) { byteCount = ReadCount(1); }
    // Reads the bytes and aligns; nothing when the length is 0 or there is no buffer.
    void ReadTypelessData(int64_t length, void* buffer);

    template <class T> void TransferBasicData(T& value, const char*, const char*, TransferMetaFlags)
    {
        ReadValue(value);
    }

    template <class TString> void TransferString(TString& value, const char*, TransferMetaFlags)
    {
        const int32_t length = ReadCount(1);
        value.resize(static_cast<size_t>(length));
        if (length > 0)
            ReadDirect(value.data(), length);
        Align();
    }

    template <class TVector> void TransferVector(TVector& value, const char*, TransferMetaFlags)
    {
        using Element = typename TVector::value_type;
        const int32_t count = ReadCount(MinimumStoredSize<Element>());
        ResizeExactly(value, static_cast<size_t>(count));
        if constexpr (CanTransferArrayInBulk<Element>())
        {
            if (count > 0)
                ReadDirect(value.data(), static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(Element)));
        }
        else
        {
            for (Element& element : value)
                Transfer(element, "data");
        }
        if constexpr (kIsByteArrayElement<Element>)
            Align();
    }

    template <class TPair> void TransferPair(TPair& value, const char*, TransferMetaFlags)
    {
        Transfer(value.first, "first");
        Transfer(value.second, "second");
    }

    // Clears the map and inserts every pair read, in order.
    template <class TMap> void TransferMap(TMap& value, const char*, TransferMetaFlags)
    {
        using Entry = std::pair<typename TMap::key_type, typename TMap::mapped_type>;
        const int32_t count = ReadCount(MinimumStoredSize<Entry>());
        value.clear();
        for (int32_t i = 0; i < count; ++i)
        {
            Entry entry;
            Transfer(entry.first, "first");
            Transfer(entry.second, "second");
            value.insert(value.end(), std::move(entry));
        }
    }

    template <class T> void TransferPPtr(PPtr<T>& value, const char*, TransferMetaFlags)
    {
        value.SetInstanceID(ReadReference());
    }
    // The reference stays unresolved until its first use.
    template <class T> void TransferPPtr(LazyPPtr<T>& value, const char*, TransferMetaFlags)
    {
        value.SetInstanceID(ReadReference());
    }

    // A plain value (its memory is its stored form) is one copy.
    template <class T> void TransferNested(T& value, const char*, const char*, TransferMetaFlags)
    {
        if constexpr (CanTransferArrayInBulk<T>())
            m_Reader.ReadPlain(value);
        else
            SerializeTraits<T>::Transfer(value, *this);
    }

private:
    template <class T> void ReadValue(T& value)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte = 0;
            m_Reader.Read(&byte, 1);
            value = byte != 0;
        }
        else if constexpr (std::endian::native == std::endian::little)
        {
            m_Reader.ReadPlain(value);
        }
        else
        {
            T stored;
            m_Reader.Read(&stored, sizeof(T));
            value = ToStoredByteOrder(stored);
        }
    }

    // An element count or byte length; 0 when it is negative or its elements, at the fewest
    // bytes each can take, would not fit in what is left of the range.
    int32_t ReadCount(int64_t minimumElementSize)
    {
        int32_t count = 0;
        ReadValue(count);
        if (!m_Reader.ValidateReadLength(static_cast<int64_t>(count) * minimumElementSize))
            return 0;
        return count;
    }

    // A growing container gets exactly the count as capacity, no spare room.
    template <class TVector> static void ResizeExactly(TVector& value, size_t count)
    {
        if (count > value.capacity())
        {
            GrowExactly(value, count);
            return;
        }
        value.resize(count);
    }
    // Out of line and cold: a read that reuses its containers never grows them, and the
    // array read stays small enough to be inlined where it is called.
    template <class TVector> [[gnu::cold, gnu::noinline]] static void GrowExactly(TVector& value, size_t count)
    {
        TVector fresh(value.get_allocator());
        fresh.reserve(count);
        fresh.resize(count);
        value.swap(fresh);
    }

    // Data files: the stored pair converted to an instance ID; memory copies: the m_FileID slot.
    int32_t ReadReference()
    {
        int32_t fileID = 0;
        int32_t pathID = 0;
        ReadValue(fileID);
        ReadValue(pathID);
        return NeedsInstanceIDRemapping() ? FileAndPathIDToInstanceID(fileID, pathID) : fileID;
    }

    CachedBlockReader m_Reader;
    uint32_t m_Flags;
};
