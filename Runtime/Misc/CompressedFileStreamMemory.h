// The sink of a compressed web stream that keeps the decompressed bytes in memory, in
// 100 KB blocks, so that its files can be read as in-memory serialized files.
#pragma once

#include "Runtime/Misc/CompressedFileStream.h"

#include <atomic>
#include <memory>
#include <vector>

class CompressedFileStreamMemory final : public CompressedFileStream
{
public:
    static constexpr uint32_t kBlockSize = 102400;

    CompressedFileStreamMemory() = default;
    ~CompressedFileStreamMemory() override;

    void WriteDecompressed(size_t count) override;
    // Records the file only once all its bytes are decompressed.
    bool AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    bool IsDiskCache() const override { return false; }

    // The directory from the first block, as far as it is decompressed.
    bool ReadDirectoryFromBlocks();
    // The block table (decompressed total / kBlockSize + 1 blocks); null before the first write.
    uint8_t** GetBlocks() const { return m_BlockTable.load(std::memory_order_acquire); }

private:
    bool AllocateBlocks();

    std::vector<std::unique_ptr<uint8_t[]>> m_Blocks;
    std::unique_ptr<uint8_t*[]> m_BlockTableStorage;
    // Published after the blocks exist, for readers on the main thread.
    std::atomic<uint8_t**> m_BlockTable{nullptr};
};
