// The in-memory sink of a compressed web stream: block allocation at the first write and
// the copy of each decoded piece into the blocks.
#include "Runtime/Misc/CompressedFileStreamMemory.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <new>

CompressedFileStreamMemory::~CompressedFileStreamMemory() = default;

bool CompressedFileStreamMemory::AllocateBlocks()
{
    const size_t count = GetDecompressedTotal() / kBlockSize + 1;
    std::unique_ptr<uint8_t*[]> table(new (std::nothrow) uint8_t*[count]);
    if (!table)
    {
        PrintConsole("Could not allocate decompress buffer blocks array (size %d)\n",
                     static_cast<int>(GetDecompressedTotal()));
        return false;
    }
    m_Blocks.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kBlockSize]);
        if (!block)
        {
            PrintConsole("Could not allocate small decompress buffer block (size %d)\n", static_cast<int>(kBlockSize));
            m_Blocks.clear();
            return false;
        }
        table[i] = block.get();
        m_Blocks.push_back(std::move(block));
    }
    m_BlockTableStorage = std::move(table);
    m_BlockTable.store(m_BlockTableStorage.get(), std::memory_order_release);
    return true;
}

void CompressedFileStreamMemory::WriteDecompressed(size_t count)
{
    if (GetBlocks() == nullptr && !AllocateBlocks())
    {
        // Without the blocks the bytes would be lost while the stream went on as if whole.
        SetError(kDecompressionError);
        return;
    }
    uint8_t** blocks = GetBlocks();
    const uint8_t* source = GetOutputBuffer();
    // The decoder never produces more than the total, so every byte has a block.
    size_t offset = GetDecompressedSoFar();
    while (count > 0)
    {
        const size_t within = offset % kBlockSize;
        const size_t piece = std::min(count, kBlockSize - within);
        std::memcpy(blocks[offset / kBlockSize] + within, source, piece);
        source += piece;
        offset += piece;
        count -= piece;
    }
}

bool CompressedFileStreamMemory::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    if (end <= GetDecompressedSoFar())
        RecordFile(name, start, end, GetBlocks());
    return true;
}

bool CompressedFileStreamMemory::ReadDirectoryFromBlocks()
{
    uint8_t** blocks = GetBlocks();
    const size_t length = std::min<size_t>(GetDecompressedSoFar(), kBlockSize);
    return ReadDirectory(blocks != nullptr ? blocks[0] : nullptr, blocks != nullptr ? length : 0);
}
