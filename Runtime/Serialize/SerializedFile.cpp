// The serialized file: header and metadata checks, the object table, object reads through
// the block cache, and the writer of the same layout.
#include "Runtime/Serialize/SerializedFile.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/CacheBase.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/BinaryWriteTransfer.h"
#include "Runtime/Utilities/ByteOrder.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace
{
// Object data starts at multiples of 8 in written files.
constexpr int64_t kObjectAlignment = 8;
// ReadHeader refuses a file that states this metadata size, as it does a size of 0.
constexpr uint32_t kInvalidMetadataSize = 0xFFFFFFFFu;

// Stored sizes of the table entries, for checking counts against what is left of the metadata.
constexpr size_t kObjectEntryFixedSize = 4 + 4 + 4 + 2 + 2;
// The fewest bytes one external entry can take, with each text empty but for its NUL: 22 from
// version 6 on (text, 16-byte guid, type, path), 21 in version 5 without the first text, and 1 for
// the path alone before that. ReadExternalTable divides the bytes left by it to bound the count.
size_t ExternalEntryMinimumSize(int32_t formatVersion)
{
    if (formatVersion >= 6)
        return 1 + 16 + 4 + 1;
    if (formatVersion == 5)
        return 16 + 4 + 1;
    return 1;
}

// An unsigned value of Size bytes in the given byte order; the little-endian order of
// written files is one copy instead of a byte loop.
template <size_t Size> uint64_t LoadUInt(const uint8_t* bytes, bool bigEndian)
{
    uint64_t value = 0;
    if (!bigEndian && std::endian::native == std::endian::little)
    {
        // The copy fills the low bytes on a little-endian machine, and the upper ones stay zero
        // from the initialisation above.
        std::memcpy(&value, bytes, Size);
        return value;
    }
    // The bytes 01 02 give 0x0102 = 258 in big-endian order and 0x0201 = 513 in little-endian
    // order, whatever the machine's own order.
    for (size_t i = 0; i < Size; ++i)
        value |= uint64_t(bytes[i]) << (8 * (bigEndian ? Size - 1 - i : i));
    return value;
}

// Little-endian metadata of written files.
class MetadataWriter
{
public:
    explicit MetadataWriter(std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}

    // Writes the low size bytes, lowest first: 258 in 2 bytes becomes 02 01. The size may be at
    // most 8, or the shift would exceed the value's width.
    void WriteUInt(uint64_t value, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            m_Bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void WriteInt32(int32_t value) { WriteUInt(static_cast<uint32_t>(value), 4); }
    // The NUL is the only mark of the end, so a text with a NUL inside would be read back short
    // and shift everything after it.
    void WriteText(const std::string& text)
    {
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        m_Bytes.push_back(0);
    }

private:
    std::vector<uint8_t>& m_Bytes;
};

bool IsGameObjectOrComponentClass(int32_t classID)
{
    return classID == ClassID::GameObject || Object::IsDerivedFromClassID(classID, ClassID::Component);
}

constexpr const char* kTruncatedMetadata = "its metadata ends before its tables do";
} // namespace

// Reads the metadata buffer in the byte order its first byte names. Every read stops at the
// end of the buffer: a read that does not fit fails and leaves its value zero.
class MetadataCursor
{
public:
    MetadataCursor(std::span<const uint8_t> bytes, bool bigEndian) : m_Bytes(bytes), m_BigEndian(bigEndian) {}

    // The position never passes the end, since Take's callers check first and ReadText clamps its
    // step; the unsigned subtraction therefore cannot wrap.
    size_t Remaining() const { return m_Bytes.size() - m_Position; }
    bool IsBigEndian() const { return m_BigEndian; }
    // The next size bytes, which the caller checked are there, and moves past them.
    const uint8_t* Take(size_t size)
    {
        const uint8_t* bytes = m_Bytes.data() + m_Position;
        m_Position += size;
        return bytes;
    }

    template <size_t Size> bool ReadUInt(uint64_t& value)
    {
        value = 0;
        if (Remaining() < Size)
            return false;
        value = LoadUInt<Size>(Take(Size), m_BigEndian);
        return true;
    }
    // The value passes through uint32_t so that its bits are kept: FF FF FF FF reads as -1. A
    // failed read gives 0.
    bool ReadInt32(int32_t& value)
    {
        uint64_t bits;
        const bool read = ReadUInt<4>(bits);
        value = static_cast<int32_t>(static_cast<uint32_t>(bits));
        return read;
    }
    bool ReadUInt8(uint8_t& value)
    {
        uint64_t bits;
        const bool read = ReadUInt<1>(bits);
        value = static_cast<uint8_t>(bits);
        return read;
    }
    // Up to the NUL or the end of the buffer, whichever comes first; then past the NUL.
    bool ReadText(std::string& text)
    {
        if (Remaining() == 0)
            return false;
        const uint8_t* start = m_Bytes.data() + m_Position;
        const void* nul = std::memchr(start, 0, Remaining());
        const size_t length =
            nul != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - start) : Remaining();
        text.assign(reinterpret_cast<const char*>(start), length);
        // A text cut off by the end of the buffer has no NUL to step over, so the step is limited
        // to what is left.
        m_Position += std::min(length + 1, Remaining());
        return true;
    }

private:
    std::span<const uint8_t> m_Bytes;
    size_t m_Position = 0;
    bool m_BigEndian;
};

SerializedFile::SerializedFile() = default;

SerializedFile::~SerializedFile() = default;

// Opens a file of its own, in which the serialized data starts at offset 0, and reads its header
// and tables at once. False means the file was refused and the reason reported.
bool SerializedFile::InitFromFile(const std::string& pathName, int64_t cacheBlockSize, int64_t cacheBlockCount,
                                  uint32_t options)
{
    m_PathName = pathName;
    m_BaseOffset = 0;
    // The hold is filled by reads through the current cache, so it is released before that cache
    // is replaced.
    m_ObjectBlockHold.Release();
    m_Cache = std::make_unique<FileCacherRead>(pathName, cacheBlockSize, cacheBlockCount);
    return Init(options);
}

// The same for data already in memory. The serialized file may start inside a larger source:
// baseOffset is added to every position read from the cache, while the offsets stored in the file
// stay relative to its own start.
bool SerializedFile::InitFromMemoryBlocks(const std::string& pathName, uint8_t** blocks, int64_t totalLength,
                                          int64_t baseOffset, uint32_t options)
{
    m_PathName = pathName;
    m_BaseOffset = baseOffset;
    m_MemoryBacked = 1;
    m_ObjectBlockHold.Release();
    m_Cache = std::make_unique<MemoryCacherReadBlocks>(blocks, totalLength);
    return Init(options);
}

// Having a cache or not decides the direction. With one, the defaults set here are replaced by
// what the header and metadata state; without one, the object is set up for WriteObject and
// FinishWriting.
bool SerializedFile::Init(uint32_t options)
{
    m_FormatVersion = kCurrentFormatVersion;
    m_VersionText = kVersionText;
    m_Options = options | kInitializedOption;
    m_ByteSwapped = (options & kSwappedByteOrderOption) != 0 ? 1 : 0;
    m_DataEnd = kHeaderSize;
    m_Modified = 0;
    if (m_Cache)
        return ReadHeader();
    // Room for the header is taken first, because object offsets count from the start of the file.
    // FinishWriting fills it in once the sizes are known.
    m_WriteBuffer.assign(static_cast<size_t>(kHeaderSize), 0);
    return true;
}

// Reports the reason with the path and returns false, so a caller can refuse and leave in one
// statement.
bool SerializedFile::Refuse(const std::string& reason) const
{
    ErrorString(FormatToString("The serialized file \"%s\" can not be read: %s.", m_PathName.c_str(), reason.c_str()));
    return false;
}

// The header is big-endian whatever the order of the metadata, and the metadata lies at the end of
// the file. A file of 1000 bytes with 200 bytes of metadata has its object data end at 800, and
// the metadata is read from there. The sizes are checked before they are used for the allocation
// and the read.
bool SerializedFile::ReadHeader()
{
    const int64_t cacheLength = m_Cache->GetSize();
    if (cacheLength - m_BaseOffset <= 11)
        return Refuse("it is shorter than its header");

    uint8_t header[kHeaderSize];
    if (!ReadFromCache(*m_Cache, header, m_BaseOffset, kHeaderSize))
        return Refuse("its header can not be read");
    const uint32_t metadataSize = ReadBigEndian32(header);
    const uint32_t fileSize = ReadBigEndian32(header + 4);
    m_FormatVersion = static_cast<int32_t>(ReadBigEndian32(header + 8));
    m_DataEnd = int64_t(fileSize) - int64_t(metadataSize);

    if (metadataSize == kInvalidMetadataSize || metadataSize == 0)
        return Refuse(FormatToString("its metadata size %u is not valid", metadataSize));
    // The serialized file has to reach exactly to the end of its source: with base offset 100, a
    // stated size of 1000 needs a source of 1100 bytes.
    if (int64_t(fileSize) + m_BaseOffset != cacheLength)
    {
        return Refuse(FormatToString("its stated size of %u bytes differs from its length of %lld bytes", fileSize,
                                     static_cast<long long>(cacheLength - m_BaseOffset)));
    }
    if (m_DataEnd < kHeaderSize || m_DataEnd > int64_t(fileSize))
        return Refuse(FormatToString("its metadata size %u does not fit in the file", metadataSize));
    // Version 1 is refused and later versions are unknown; versions below 1 read as the oldest
    // layout, whose fields are checked like any other.
    if (m_FormatVersion == 1 || m_FormatVersion > kCurrentFormatVersion)
        return Refuse(FormatToString("format version %d is not supported", m_FormatVersion));

    // Straight from the source: the metadata is read once, so it does not go through the
    // cache's blocks. The buffer is not zeroed first: the read fills every byte, or the file
    // is refused.
    const auto metadata = std::make_unique_for_overwrite<uint8_t[]>(metadataSize);
    if (!m_Cache->DirectRead(metadata.get(), m_BaseOffset + m_DataEnd, metadataSize))
        return Refuse("its metadata can not be read");
    return ReadMetadata({metadata.get(), metadataSize});
}

bool SerializedFile::ReadMetadata(std::span<const uint8_t> metadata)
{
    // The first byte exists because ReadHeader refuses an empty metadata block. It replaces the
    // byte order that Init took from the options.
    m_ByteSwapped = metadata[0];
    if (m_ByteSwapped > 1)
        return Refuse(FormatToString("its byte-order byte is %d", m_ByteSwapped));
    MetadataCursor cursor(metadata, m_ByteSwapped == 1);
    uint8_t byteOrder;
    // Only moves past the byte-order byte, which was already read to set up the cursor.
    cursor.ReadUInt8(byteOrder);
    // The parts carry no offsets of their own: each starts where the one before it left the
    // cursor, so the order is fixed and a failure ends the reading. Each part reports its own
    // failure.
    if (!ReadMetadataHeader(cursor) || !ReadObjectTable(cursor) || !ReadExternalTable(cursor))
        return false;
    m_TrailingText.clear();
    if (m_FormatVersion >= 5 && !cursor.ReadText(m_TrailingText))
        return Refuse(kTruncatedMetadata);
    return true;
}

bool SerializedFile::ReadMetadataHeader(MetadataCursor& cursor)
{
    // Cleared first, so a file older than version 7, which stores no version text, does not keep
    // the default that Init put there.
    m_VersionText.clear();
    if (m_FormatVersion >= 7 && !cursor.ReadText(m_VersionText))
        return Refuse(kTruncatedMetadata);

    if (m_FormatVersion >= 8)
    {
        if (!cursor.ReadInt32(m_TargetPlatform))
            return Refuse(kTruncatedMetadata);
        if (m_TargetPlatform != kTargetPlatform)
        {
            ErrorString("The file can not be loaded because it was created for another build target that is not "
                        "compatible with this platform.\nPlease make sure to build asset bundles using the build "
                        "target platform that it is used by.");
            return false;
        }
    }

    int32_t hasTypeTrees = 0;
    if (!cursor.ReadInt32(hasTypeTrees))
        return Refuse(kTruncatedMetadata);
    if (hasTypeTrees != 0)
    {
        ErrorString("Serialized file contains typetree's but the target can't use them. Will ignore typetrees.");
    }
    else if (m_VersionText != kVersionText && (m_Options & kBuiltinResourcesOption) == 0)
    {
        ErrorString(FormatToString("Invalid serialized file version. File: \"%s\". Expected version: 3.1.0f2. Actual "
                                   "version: %s.",
                                   m_Cache->GetSourceName().c_str(), m_VersionText.c_str()));
        return false;
    }
    return true;
}

bool SerializedFile::ReadObjectTable(MetadataCursor& cursor)
{
    int32_t longIDs = 0;
    if (m_FormatVersion >= 7 && !cursor.ReadInt32(longIDs))
        return Refuse(kTruncatedMetadata);

    int32_t objectCount = 0;
    if (!cursor.ReadInt32(objectCount))
        return Refuse(kTruncatedMetadata);
    // Local IDs take 8 bytes when the flag is set and 4 otherwise, which makes an entry 24 or 20
    // bytes long.
    const size_t idSize = longIDs != 0 ? 8 : 4;
    const size_t entrySize = kObjectEntryFixedSize + idSize;
    // Dividing the bytes left avoids a product that could overflow, and bounds the reserve below.
    // With 1000 bytes left and 20-byte entries, a count of 50 passes and 51 is refused.
    if (objectCount < 0 || size_t(objectCount) > cursor.Remaining() / entrySize)
        return Refuse(FormatToString("its object table of %d entries runs past its metadata", objectCount));
    m_Objects.clear();
    m_Objects.reserve(static_cast<size_t>(objectCount));
    // The table's size was checked against the bytes left: each entry is read in place.
    const bool bigEndian = cursor.IsBigEndian();
    const uint8_t* entry = cursor.Take(entrySize * size_t(objectCount));
    for (int32_t i = 0; i < objectCount; ++i, entry += entrySize)
    {
        ObjectInfo info;
        const uint64_t localID = idSize == 8 ? LoadUInt<8>(entry, bigEndian) : LoadUInt<4>(entry, bigEndian);
        // Only the low 32 bits of an 8-byte local ID are kept; the sorting check below works on
        // the shortened value.
        info.localID = static_cast<int32_t>(static_cast<uint32_t>(localID));
        const uint8_t* fields = entry + idSize;
        info.byteStart = static_cast<int32_t>(static_cast<uint32_t>(LoadUInt<4>(fields, bigEndian)));
        info.byteSize = static_cast<int32_t>(static_cast<uint32_t>(LoadUInt<4>(fields + 4, bigEndian)));
        info.typeID = static_cast<int32_t>(static_cast<uint32_t>(LoadUInt<4>(fields + 8, bigEndian)));
        info.classID = static_cast<int16_t>(static_cast<uint16_t>(LoadUInt<2>(fields + 12, bigEndian)));
        info.isDestroyed = static_cast<uint16_t>(LoadUInt<2>(fields + 14, bigEndian));
        // The sum is taken in 64 bits, since two large int32_t values would overflow. An object
        // may end exactly at the end of the object data but not reach into the metadata.
        if (info.byteStart < 0 || info.byteSize < 0 || int64_t(info.byteStart) + info.byteSize > m_DataEnd)
            return Refuse(FormatToString("object %d lies outside the object data", info.localID));
        // Binary search would find wrong objects in an unsorted table.
        if (!m_Objects.empty() && info.localID <= m_Objects.back().localID)
        {
            return Refuse(FormatToString("its object table is not sorted by local ID (%d after %d)", info.localID,
                                         m_Objects.back().localID));
        }
        m_Objects.push_back(info);
    }
    return true;
}

bool SerializedFile::ReadExternalTable(MetadataCursor& cursor)
{
    int32_t externalCount = 0;
    if (!cursor.ReadInt32(externalCount))
        return Refuse(kTruncatedMetadata);
    // The count is bounded before the table is allocated, so a damaged count cannot ask for more
    // entries than the metadata could hold.
    if (externalCount < 0 || size_t(externalCount) > cursor.Remaining() / ExternalEntryMinimumSize(m_FormatVersion))
        return Refuse(FormatToString("its external file table of %d entries runs past its metadata", externalCount));
    m_Externals.assign(static_cast<size_t>(externalCount), FileIdentifier());
    for (FileIdentifier& external : m_Externals)
    {
        bool read = true;
        if (m_FormatVersion >= 6)
            read = cursor.ReadText(external.auxiliaryText);
        if (m_FormatVersion >= 5)
        {
            for (uint32_t& word : external.guid)
            {
                uint64_t bits;
                // The read stands before the earlier result in the condition, so it is carried out
                // in any case and a failure once seen is not lost. The result is tested once per
                // entry.
                read = cursor.ReadUInt<4>(bits) && read;
                word = static_cast<uint32_t>(bits);
            }
            read = cursor.ReadInt32(external.type) && read;
        }
        read = cursor.ReadText(external.pathName) && read;
        if (!read)
            return Refuse(kTruncatedMetadata);
    }
    return true;
}

// Reads in table order are answered by the hint, the index after the last hit, without a search;
// other reads use binary search, which needs the table sorted. The hint is compared with the ID
// before use, so a stale one costs a search but never gives a wrong entry. The pointer goes into
// the table and holds only until the table changes. Destroyed entries are found too.
const SerializedFile::ObjectInfo* SerializedFile::FindObject(int32_t localID) const
{
    if (m_NextObjectHint < m_Objects.size() && m_Objects[m_NextObjectHint].localID == localID)
        return &m_Objects[m_NextObjectHint++];
    auto found = std::lower_bound(m_Objects.begin(), m_Objects.end(), localID,
                                  [](const ObjectInfo& info, int32_t id) { return info.localID < id; });
    if (found == m_Objects.end() || found->localID != localID)
        return nullptr;
    m_NextObjectHint = static_cast<size_t>(found - m_Objects.begin()) + 1;
    return &*found;
}

BaseAllocator* SerializedFile::AllocatorForClass(int32_t classID) const
{
    // Without a game-object allocator the answer is the default either way.
    return m_GameObjectAllocator != nullptr && IsGameObjectOrComponentClass(classID) ? m_GameObjectAllocator : nullptr;
}

// Fills the object passed in, or makes one when it is null. If the local ID is missing or
// destroyed, or there is no cache, the object is left as it was; if the class cannot be produced,
// it stays null. The local ID selects the data, and the instance ID is used only for a new object.
void SerializedFile::ReadObject(int32_t localID, int32_t instanceID, ObjectCreationMode mode, Object*& object)
{
    const ObjectInfo* info = FindObject(localID);
    if (info == nullptr || info->isDestroyed != 0 || !m_Cache)
        return;

    if (object == nullptr)
    {
        object = Object::Produce(info->classID, instanceID, AllocatorForClass(info->classID), mode);
        if (object == nullptr)
        {
            ErrorString("Could not produce class with ID " + FormatInt(info->classID));
            return;
        }
    }
    object->SetPersistent(true);

    // The two option bits are handed on unshifted, so they must have the same positions among the
    // transfer flags.
    uint32_t flags = kTransferFileReferences | (m_Options & (kInitializedOption | kPassedOnOption));
    if (m_ByteSwapped != 0)
        flags |= kTransferOtherByteOrder;
    BinaryReadTransfer transfer(flags);
    // With base offset 4096 and a stored start of 64, the object is read from 4160.
    const int64_t start = m_BaseOffset + info->byteStart;
    transfer.SetupRead(*m_Cache, start, info->byteSize, m_ObjectBlockHold);
    if (m_ByteSwapped != 0)
        object->VirtualTransferReadSwapped(transfer);
    else
        object->VirtualTransferRead(transfer);
    const int64_t end = transfer.GetCachedReader().End();
    // The fields read must use up exactly the stored size. A difference is reported, but the
    // object is kept.
    if (end - start != info->byteSize)
        ErrorString("position - byteStart != info.byteSize");

    // The raw bits, not the virtual setter: game objects pass hide flags on to their components.
    if ((m_Options & kBuiltinResourcesOption) != 0)
        object->Object::SetHideFlags(0xF);
}

void SerializedFile::ListReadableObjects(std::vector<int32_t>& localIDs) const
{
    // Runs of one class are the rule: its answer is asked once a run.
    bool known = false;
    int32_t lastClassID = 0;
    bool lastReadable = false;
    for (const ObjectInfo& info : m_Objects)
    {
        if (info.isDestroyed != 0)
            continue;
        if (!known || info.classID != lastClassID)
        {
            const ClassInfo* classInfo = FindClassInfo(info.classID);
            known = true;
            lastClassID = info.classID;
            // Classes that are unknown or have no factory are left out, as no object could be made
            // for them. The local IDs are appended in table order, after whatever the list already
            // holds.
            lastReadable = classInfo != nullptr && classInfo->factory != nullptr;
        }
        if (lastReadable)
            localIDs.push_back(info.localID);
    }
}

// The last entry has the highest ID because the table is sorted. Destroyed entries count as well,
// and the result can be negative if all IDs are.
int32_t SerializedFile::GetHighestLocalID() const
{
    return m_Objects.empty() ? 0 : m_Objects.back().localID;
}

bool SerializedFile::HasObject(int32_t localID) const
{
    const ObjectInfo* info = FindObject(localID);
    return info != nullptr && info->isDestroyed == 0;
}

// Gives -1 when the table lacks the ID; unlike HasObject, it still answers for a destroyed entry.
int32_t SerializedFile::GetClassID(int32_t localID) const
{
    const ObjectInfo* info = FindObject(localID);
    return info != nullptr ? info->classID : -1;
}

// An ID missing from the table gets a destroyed entry of its own, put in at the place the search
// found so that the table stays sorted. The result tells whether the ID was there before; the file
// counts as modified either way.
bool SerializedFile::MarkDestroyed(int32_t localID)
{
    m_Modified = 1;
    auto found = std::lower_bound(m_Objects.begin(), m_Objects.end(), localID,
                                  [](const ObjectInfo& info, int32_t id) { return info.localID < id; });
    if (found != m_Objects.end() && found->localID == localID)
    {
        found->isDestroyed = 1;
        return true;
    }
    ObjectInfo destroyed;
    destroyed.localID = localID;
    destroyed.isDestroyed = 1;
    m_Objects.insert(found, destroyed);
    return false;
}

// Appends the object's data to the write buffer and notes it in the table. Objects may come in any
// order of local ID: FinishWriting sorts them and finds duplicates.
bool SerializedFile::WriteObject(Object& object, int32_t localID)
{
    if (m_Cache)
        return Refuse("it is open for reading, not writing");
    if (localID == 0)
        return Refuse("local ID 0 stands for no object and can not be written");
    // Rounds up to the next multiple of 8: a buffer of 21 bytes puts the object at 24, with three
    // zero bytes between.
    const int64_t start = (static_cast<int64_t>(m_WriteBuffer.size()) + kObjectAlignment - 1) & ~(kObjectAlignment - 1);
    m_WriteBuffer.resize(static_cast<size_t>(start), 0);

    MemoryCacher cacher(m_WriteBuffer);
    BinaryWriteTransfer transfer(kTransferFileReferences);
    transfer.SetupWrite(cacher, start);
    object.VirtualTransferWrite(transfer);
    const int64_t end = transfer.GetCachedWriter().End();
    // The cache grows in whole blocks; keep exactly the written bytes.
    m_WriteBuffer.resize(static_cast<size_t>(std::max(end, start)));
    // Checked before the casts below, which would cut a larger offset. The refused object gets no
    // table entry.
    if (end > std::numeric_limits<int32_t>::max())
        return Refuse("the object data outgrows the 32-bit offsets of the format");

    ObjectInfo info;
    info.localID = localID;
    info.byteStart = static_cast<int32_t>(start);
    info.byteSize = static_cast<int32_t>(end - start);
    // The entry has only 16 bits for the class ID, while the type ID keeps the full value.
    info.classID = static_cast<int16_t>(object.GetClassID());
    info.typeID = object.GetClassID();
    m_Objects.push_back(info);
    return true;
}

// Writes what ReadMetadata reads for versions 8 and later, field by field in the same order; a
// change to one needs the same change to the other. The leading 0 byte names little-endian order.
void SerializedFile::AppendMetadata(std::vector<uint8_t>& bytes) const
{
    MetadataWriter writer(bytes);
    writer.WriteUInt(0, 1);
    writer.WriteText(m_VersionText);
    writer.WriteInt32(kTargetPlatform);
    // No type trees, 32-bit local IDs.
    writer.WriteInt32(0);
    writer.WriteInt32(0);
    writer.WriteInt32(static_cast<int32_t>(m_Objects.size()));
    for (const ObjectInfo& info : m_Objects)
    {
        writer.WriteInt32(info.localID);
        writer.WriteInt32(info.byteStart);
        writer.WriteInt32(info.byteSize);
        writer.WriteInt32(info.typeID);
        writer.WriteUInt(static_cast<uint16_t>(info.classID), 2);
        writer.WriteUInt(info.isDestroyed, 2);
    }
    writer.WriteInt32(static_cast<int32_t>(m_Externals.size()));
    for (const FileIdentifier& external : m_Externals)
    {
        writer.WriteText(external.auxiliaryText);
        for (uint32_t word : external.guid)
            writer.WriteUInt(word, 4);
        writer.WriteInt32(external.type);
        writer.WriteText(external.pathName);
    }
    writer.WriteText(m_TrailingText);
}

// Ends the writing and hands over the whole file: header, object data, then metadata. The header
// comes last because its sizes are known only then. After success the write buffer is empty, so a
// second call is refused.
bool SerializedFile::FinishWriting(std::vector<uint8_t>& bytes)
{
    if (m_Cache || m_WriteBuffer.size() < size_t(kHeaderSize))
        return Refuse("it was not made for writing");
    // Readers refuse an unsorted table, and sorting also puts equal IDs side by side for the check
    // below. Only the entries move; the data stays where it was written.
    std::stable_sort(m_Objects.begin(), m_Objects.end(),
                     [](const ObjectInfo& a, const ObjectInfo& b) { return a.localID < b.localID; });
    for (size_t i = 1; i < m_Objects.size(); ++i)
    {
        if (m_Objects[i].localID == m_Objects[i - 1].localID)
            return Refuse(FormatToString("local ID %d is written twice", m_Objects[i].localID));
    }

    bytes = std::move(m_WriteBuffer);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    m_WriteBuffer.clear();
    const size_t dataEnd = bytes.size();
    AppendMetadata(bytes);
    const size_t fileSize = bytes.size();
    if (fileSize > std::numeric_limits<uint32_t>::max())
        return Refuse("it outgrows the 32-bit sizes of the format");
    // With 800 bytes up to the end of the object data and 200 of metadata, the header gets 200,
    // then 1000, then the format version, big-endian as ReadHeader expects.
    WriteBigEndian32(bytes.data(), static_cast<uint32_t>(fileSize - dataEnd));
    WriteBigEndian32(bytes.data() + 4, static_cast<uint32_t>(fileSize));
    WriteBigEndian32(bytes.data() + 8, static_cast<uint32_t>(m_FormatVersion));
    m_DataEnd = static_cast<int64_t>(dataEnd);
    return true;
}
