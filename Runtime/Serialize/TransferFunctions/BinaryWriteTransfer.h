// The binary write backend: writes an object's fields in the stored byte form (little-endian
// values, 4-byte alignment where the field list asks for it) through a cached block writer.
#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/CachedBlockWriter.h"
#include "Runtime/Serialize/TransferFunctions/StoredByteOrder.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

#include <bit>
#include <cstdint>

class BinaryWriteTransfer : public TransferBase<BinaryWriteTransfer>
{
public:
    // flags: kTransferFileReferences writes references file-relative; memory copies use 0.
    explicit BinaryWriteTransfer(uint32_t flags = 0) : m_Flags(flags) {}
    BinaryWriteTransfer(const BinaryWriteTransfer&) = delete;
    BinaryWriteTransfer& operator=(const BinaryWriteTransfer&) = delete;

    void SetupWrite(CacheBase& cache, int64_t position = 0) { m_Writer.InitWrite(cache, position); }
    CachedBlockWriter& GetCachedWriter() { return m_Writer; }
    uint32_t GetFlags() const { return m_Flags; }

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool IsTypeTree() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    bool NeedsInstanceIDRemapping() const { return (m_Flags & kTransferFileReferences) != 0; }

    void SetVersion(int) {}
    // Writes zero bytes up to the next multiple of 4 of the absolute position.
    void Align() { m_Writer.Align(); }

    // The byte count of a typeless block; its bytes follow through WriteTypelessData.
    void TransferTypelessData(int32_t& byteCount, const char*, TransferMetaFlags = 0) { WriteValue(byteCount); }
    // Writes the bytes and aligns.
    void WriteTypelessData(int64_t length, const void* data);

    template <class T> void TransferBasicData(T& value, const char*, const char*, TransferMetaFlags)
    {
        WriteValue(value);
    }

    template <class TString> void TransferString(TString& value, const char*, TransferMetaFlags)
    {
        WriteCount(value.size());
        WriteBytes(value.data(), static_cast<int64_t>(value.size()));
        Align();
    }

    template <class TVector> void TransferVector(TVector& value, const char*, TransferMetaFlags)
    {
        using Element = typename TVector::value_type;
        WriteCount(value.size());
        if constexpr (CanTransferArrayInBulk<Element>())
        {
            WriteBytes(value.data(), static_cast<int64_t>(value.size() * sizeof(Element)));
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

    template <class TMap> void TransferMap(TMap& value, const char*, TransferMetaFlags)
    {
        using Key = typename TMap::key_type;
        WriteCount(value.size());
        for (auto& entry : value)
        {
            // Writing leaves the key untouched; the field list takes non-const references.
            Transfer(const_cast<Key&>(entry.first), "first");
            Transfer(entry.second, "second");
        }
    }

    template <class T> void TransferPPtr(PPtr<T>& value, const char*, TransferMetaFlags)
    {
        WriteReference(value.GetInstanceID());
    }
    template <class T> void TransferPPtr(LazyPPtr<T>& value, const char*, TransferMetaFlags)
    {
        WriteReference(value.GetInstanceID());
    }

    // A plain value (its memory is its stored form) is one copy.
    template <class T> void TransferNested(T& value, const char*, const char*, TransferMetaFlags)
    {
        if constexpr (CanTransferArrayInBulk<T>())
            m_Writer.Write(&value, sizeof(T));
        else
            SerializeTraits<T>::Transfer(value, *this);
    }

private:
    template <class T> void WriteValue(const T& value)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            const uint8_t byte = value ? 1 : 0;
            m_Writer.Write(&byte, 1);
        }
        else
        {
            const T stored = ToStoredByteOrder(value);
            m_Writer.Write(&stored, sizeof(T));
        }
    }
    void WriteCount(size_t count) { WriteValue(static_cast<int32_t>(count)); }
    void WriteBytes(const void* data, int64_t length)
    {
        if (length > 0)
            m_Writer.Write(data, length);
    }
    // Data files: (m_FileID, m_PathID) of the target; memory copies: (instance ID, 0).
    void WriteReference(int32_t instanceID)
    {
        int32_t fileID = instanceID;
        int32_t pathID = 0;
        if (NeedsInstanceIDRemapping())
            InstanceIDToFileAndPathID(instanceID, fileID, pathID);
        // Both halves in one 8-byte value and one write: one bounds check instead of two, and
        // no pair of 4-byte stores read back as one 8-byte load, which the processor cannot
        // forward from its store buffer.
        const uint64_t first = std::bit_cast<uint32_t>(ToStoredByteOrder(fileID));
        const uint64_t second = std::bit_cast<uint32_t>(ToStoredByteOrder(pathID));
        const uint64_t stored =
            std::endian::native == std::endian::little ? first | (second << 32) : (first << 32) | second;
        m_Writer.Write(&stored, sizeof(stored));
    }

    CachedBlockWriter m_Writer;
    uint32_t m_Flags;
};
