// Block cache over a data file; the file itself is opened through the open-file pool.
#include "Runtime/Serialize/FileCacherRead.h"

#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/OpenFilePool.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

// Serves reads of one data file from fixed-size blocks kept in a map. LockBlock finds or loads a
// block and hands out pointers into it; they hold until UnlockBlock brings the lock count to zero,
// after which EvictOne may free the memory. LoadBlock and DirectRead both go through the pool's
// Use before they read, and DirectRead leaves the blocks alone.
FileCacherRead::FileCacherRead(const std::string& path, int64_t blockSize, int64_t maxResidentBlocks)
    : m_BlockSize(blockSize), m_MaxResidentBlocks(maxResidentBlocks), m_Path(MakeAbsolutePath(path))
{
    // Measured once: this size later decides how many bytes each block holds and which direct
    // reads are in range.
    m_FileSize = GetFileLength(m_Path);
}

FileCacherRead::~FileCacherRead()
{
    GetOpenFilePool().Remove(m_File);
}

void FileCacherRead::LoadBlock(int64_t index, Block& block)
{
    block.memory.reset(new uint8_t[static_cast<size_t>(m_BlockSize)]);
    uint8_t* memory = block.memory.get();
    int64_t read = 0;
    // With 100-byte blocks and a 250-byte file, block 2 starts at 200 and has 50 valid bytes; the
    // other 50 are zeroed below.
    const int64_t wanted = ValidBytesInBlock(index, m_BlockSize, m_FileSize);
    block.validBytes = wanted;
    if (index >= 0 && wanted > 0)
    {
        GetOpenFilePool().Use(m_File, m_Path);
        read = m_File.Read(index * m_BlockSize, memory, wanted);
    }
    // A file that turned out shorter than its recorded size reads as zeros, never as stale memory.
    std::memset(memory + read, 0, static_cast<size_t>(m_BlockSize - read));
}

FileCacherRead::Block* FileCacherRead::FindResidentInMap(int64_t index)
{
    auto found = m_Blocks.find(index);
    if (found == m_Blocks.end())
        return nullptr;
    m_LastIndex = index;
    m_LastBlock = &found->second;
    return m_LastBlock;
}

void FileCacherRead::LockBlock(int64_t index, uint8_t*& start, uint8_t*& readEnd, uint8_t*& writeEnd, bool)
{
    Block* resident = FindResident(index);
    if (resident == nullptr)
    {
        // Room is made before the new block goes in. When all resident blocks are locked nothing
        // leaves and the map passes its limit, until an unlock evicts.
        if (static_cast<int64_t>(m_Blocks.size()) >= m_MaxResidentBlocks)
            EvictOne();
        resident = &m_Blocks.emplace(index, Block()).first->second;
        LoadBlock(index, *resident);
        m_LastIndex = index;
        m_LastBlock = resident;
    }
    Block& block = *resident;
    block.stamp = ++m_UseCounter;
    ++block.lockCount;
    start = block.memory.get();
    readEnd = start + block.validBytes;
    writeEnd = start + m_BlockSize;
}

void FileCacherRead::UnlockBlock(int64_t index)
{
    Block* resident = FindResident(index);
    if (resident == nullptr)
        return;
    Block& block = *resident;
    if (block.lockCount > 0)
        --block.lockCount;
    if (block.lockCount == 0 && static_cast<int64_t>(m_Blocks.size()) > m_MaxResidentBlocks)
        EvictOne();
}

// The unlocked block with the oldest stamp goes; when every block is locked none does.
void FileCacherRead::EvictOne()
{
    auto oldest = m_Blocks.end();
    for (auto it = m_Blocks.begin(); it != m_Blocks.end(); ++it)
    {
        if (it->second.lockCount == 0 && (oldest == m_Blocks.end() || it->second.stamp < oldest->second.stamp))
            oldest = it;
    }
    if (oldest == m_Blocks.end())
        return;
    // FindResident follows the hint without asking the map, so it must be cleared before the erase
    // frees its block.
    if (&oldest->second == m_LastBlock)
        m_LastBlock = nullptr;
    m_Blocks.erase(oldest);
}

void FileCacherRead::SetSize(int64_t)
{
    ErrorString("Never to be called");
}

bool FileCacherRead::DirectRead(void* destination, int64_t position, int64_t length)
{
    if (length <= 0)
        return length == 0;
    // In a 100-byte file, 20 bytes asked for at position 90 stop here, as only 10 remain.
    if (m_FileSize - position < length)
        FatalErrorString("m_FileSize - position < size");
    int64_t read = 0;
    if (position >= 0)
    {
        GetOpenFilePool().Use(m_File, m_Path);
        read = m_File.Read(position, destination, length);
    }
    if (read == length)
        return true;
    std::memset(static_cast<uint8_t*>(destination) + read, 0, static_cast<size_t>(length - read));
    return false;
}
