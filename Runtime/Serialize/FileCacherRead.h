// The read cache over a serialized data file: fixed-size blocks loaded on demand, at most
// a given number resident, the least recently used unlocked block evicted first.
#pragma once

#include "Runtime/Serialize/CacheBase.h"
#include "Runtime/Serialize/File.h"

#include <map>
#include <memory>

class FileCacherRead final : public CacheBase
{
public:
    FileCacherRead(const std::string& path, int64_t blockSize, int64_t maxResidentBlocks);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    void LockBlock(int64_t block, uint8_t*& start, uint8_t*& readEnd, uint8_t*& writeEnd, bool reading) override;
    void UnlockBlock(int64_t block) override;
    // A file cache never grows: reported as an error.
    void SetSize(int64_t size) override;
    int64_t GetSize() const override { return m_FileSize; }
    bool DirectRead(void* destination, int64_t position, int64_t length) override;
    void DirectWrite(const void*, int64_t, int64_t) override {}
    int64_t GetBlockSize() const override { return m_BlockSize; }
    std::string GetSourceName() const override { return m_Path; }

    size_t GetResidentBlockCount() const { return m_Blocks.size(); }

private:
    struct Block
    {
        std::unique_ptr<uint8_t[]> memory;
        // The bytes of the file the block holds: the block size but for the last block.
        int64_t validBytes = 0;
        int lockCount = 0;
        uint64_t stamp = 0;
    };

    void LoadBlock(int64_t index, Block& block);
    void EvictOne();
    // The resident block of the index, or null.
    Block* FindResident(int64_t index)
    {
        return m_LastBlock != nullptr && index == m_LastIndex ? m_LastBlock : FindResidentInMap(index);
    }
    Block* FindResidentInMap(int64_t index);

    std::map<int64_t, Block> m_Blocks;
    // The block looked up last: objects read one after the other mostly lie in one block, so
    // a lock and its unlock find it without searching the map. Map nodes do not move; the
    // hint is dropped when its block is evicted.
    int64_t m_LastIndex = 0;
    Block* m_LastBlock = nullptr;
    int64_t m_BlockSize;
    int64_t m_MaxResidentBlocks;
    int64_t m_FileSize;
    uint64_t m_UseCounter = 0;
    File m_File;
    std::string m_Path;
};
