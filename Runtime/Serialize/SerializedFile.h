// One serialized data file: its big-endian header, the object data, and the metadata at the
// end (byte order, version text, target platform, object table sorted by local ID, external
// file table). Reads the objects of a file through a block cache, and writes new files in the
// same layout for the data builder and the tests.
#pragma once

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/CachedBlockHold.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class BaseAllocator;
class CacheBase;
class MetadataCursor;
class Object;

// An entry of a file's external file table: a file that references of the file point into.
struct FileIdentifier
{
    std::string pathName;
    int32_t type = 0;
    uint32_t guid[4] = {};
    // Kept, not used.
    std::string auxiliaryText;
};

class SerializedFile
{
public:
    enum Options : uint32_t
    {
        // Added by every initialisation; passed on to the transfer flags.
        kInitializedOption = 0x100,
        // Sets the byte-order flag before the metadata names the order itself.
        kSwappedByteOrderOption = 0x200,
        // The built-in resources file: no version-text test, every object fully hidden.
        kBuiltinResourcesOption = 0x1000000,
        // Passed on to the transfer flags; no transfer tests it.
        kPassedOnOption = 0x8000000,
    };

    static constexpr int32_t kCurrentFormatVersion = 8;
    static constexpr const char* kVersionText = "3.1.0f2";
    static constexpr int32_t kTargetPlatform = 9;
    static constexpr int64_t kHeaderSize = 12;

    struct ObjectInfo
    {
        int32_t localID = 0;
        int32_t byteStart = 0;
        int32_t byteSize = 0;
        // Kept, not used.
        int32_t typeID = 0;
        int16_t classID = 0;
        uint16_t isDestroyed = 0;
    };

    SerializedFile();
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Reading. Every failure is reported with the file's name and leaves the reader unusable.
    bool InitFromFile(const std::string& pathName, int64_t cacheBlockSize, int64_t cacheBlockCount, uint32_t options);
    // blocks: the decompressed stream's blocks, totalLength bytes in all; the file starts at baseOffset.
    bool InitFromMemoryBlocks(const std::string& pathName, uint8_t** blocks, int64_t totalLength, int64_t baseOffset,
                              uint32_t options);
    // Without a cache: an empty file of the current format, ready for WriteObject.
    bool Init(uint32_t options);

    // Creates the object when none is given; a missing or destroyed local ID reads nothing.
    void ReadObject(int32_t localID, int32_t instanceID, ObjectCreationMode mode, Object*& object);
    // Local IDs of the entries that are not destroyed and whose class has a factory, in table order.
    void ListReadableObjects(std::vector<int32_t>& localIDs) const;
    int32_t GetHighestLocalID() const;
    bool HasObject(int32_t localID) const;
    // -1 when the table has no entry for the local ID.
    int32_t GetClassID(int32_t localID) const;
    bool MarkDestroyed(int32_t localID);
    void AddExternal(const FileIdentifier& external) { m_Externals.push_back(external); }

    // Writing, on a file made with Init. References are written through the persistent
    // manager's conversion, relative to the file on top of its active-file stack.
    bool WriteObject(Object& object, int32_t localID);
    // Appends the sorted object table, the externals and the header; the written file in bytes.
    bool FinishWriting(std::vector<uint8_t>& bytes);

    const std::vector<ObjectInfo>& GetObjects() const { return m_Objects; }
    const std::vector<FileIdentifier>& GetExternals() const { return m_Externals; }
    int32_t GetFormatVersion() const { return m_FormatVersion; }
    const std::string& GetVersionText() const { return m_VersionText; }
    const std::string& GetTrailingText() const { return m_TrailingText; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    int64_t GetDataEnd() const { return m_DataEnd; }
    int64_t GetBaseOffset() const { return m_BaseOffset; }
    uint32_t GetOptions() const { return m_Options; }
    const std::string& GetPathName() const { return m_PathName; }
    bool IsByteSwapped() const { return m_ByteSwapped != 0; }
    bool IsModified() const { return m_Modified != 0; }
    bool IsMemoryBacked() const { return m_MemoryBacked != 0; }
    bool IsKept() const { return m_Kept != 0; }
    void SetKept(bool kept) { m_Kept = kept ? 1 : 0; }
    // Game objects and components read from the file are made with it; null: the default allocator.
    void SetGameObjectAllocator(BaseAllocator* allocator) { m_GameObjectAllocator = allocator; }

private:
    bool ReadHeader();
    bool ReadMetadata(std::span<const uint8_t> metadata);
    // The metadata's parts in their stored order: the version and target, the object table,
    // the external file table; each refuses a table that runs past the metadata.
    bool ReadMetadataHeader(MetadataCursor& cursor);
    bool ReadObjectTable(MetadataCursor& cursor);
    bool ReadExternalTable(MetadataCursor& cursor);
    // Logs that the file is corrupt and why; false.
    bool Refuse(const std::string& reason) const;
    const ObjectInfo* FindObject(int32_t localID) const;
    // The allocator for objects of the class: the game-object allocator for game objects and
    // components, else null (the default).
    BaseAllocator* AllocatorForClass(int32_t classID) const;
    void AppendMetadata(std::vector<uint8_t>& bytes) const;

    int32_t m_FormatVersion = kCurrentFormatVersion;
    int64_t m_DataEnd = kHeaderSize;
    int64_t m_BaseOffset = 0;
    std::string m_VersionText;
    std::string m_TrailingText;
    // Ascending local IDs: searched by binary search.
    std::vector<ObjectInfo> m_Objects;
    // The entry after the last one found: a load walks the table in order. Only a guess,
    // checked before use.
    mutable size_t m_NextObjectHint = 0;
    uint8_t m_ByteSwapped = 0;
    uint8_t m_Modified = 0;
    uint8_t m_MemoryBacked = 0;
    uint8_t m_Kept = 0;
    uint32_t m_Options = 0;
    int32_t m_TargetPlatform = -2;
    std::vector<FileIdentifier> m_Externals;
    std::unique_ptr<CacheBase> m_Cache;
    // The block the last object was read from stays locked for the next one; declared after
    // the cache so that it goes first.
    CachedBlockHold m_ObjectBlockHold;
    BaseAllocator* m_GameObjectAllocator = nullptr;
    // Names the file in error messages.
    std::string m_PathName;
    // The file being written: header space, then the object data.
    std::vector<uint8_t> m_WriteBuffer;
};
