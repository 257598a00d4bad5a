#include "Runtime/Serialize/CachedBlockHold.h"
#include "Runtime/Serialize/CachedBlockReader.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
// A memory cache that counts its locks, to see who locks what and that every lock is undone.
class CountingCache final : public CacheBase
{
public:
    explicit CountingCache(std::vector<uint8_t>& bytes) : m_Inner(bytes) {}

    void LockBlock(int64_t block, uint8_t*& start, uint8_t*& readEnd, uint8_t*& writeEnd, bool reading) override
    {
        ++locksTaken;
        ++held[block];
        m_Inner.LockBlock(block, start, readEnd, writeEnd, reading);
    }
    void UnlockBlock(int64_t block) override
    {
        if (--held[block] == 0)
            held.erase(block);
        m_Inner.UnlockBlock(block);
    }
    void SetSize(int64_t size) override { m_Inner.SetSize(size); }
    int64_t GetSize() const override { return m_Inner.GetSize(); }
    bool DirectRead(void* destination, int64_t position, int64_t length) override
    {
        return m_Inner.DirectRead(destination, position, length);
    }
    void DirectWrite(const void* source, int64_t position, int64_t length) override
    {
        m_Inner.DirectWrite(source, position, length);
    }
    int64_t GetBlockSize() const override { return m_Inner.GetBlockSize(); }
    std::string GetSourceName() const override { return "counted"; }

    int locksTaken = 0;
    std::map<int64_t, int> held;

private:
    MemoryCacher m_Inner;
};

std::vector<uint8_t> ReadRange(CachedBlockReader& reader, int64_t size)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    for (uint8_t& byte : bytes)
        reader.ReadPlain(byte);
    return bytes;
}
} // namespace

// Ranges read one after the other through one hold: each reads its own bytes, those inside
// the held block lock nothing, crossing an edge locks the next block, and once the hold lets
// go no lock is left.
TEST(CachedBlockHold, NeighbouringRangesReadTheirBytesWithoutLockingTheHeldBlockAgain)
{
    std::vector<uint8_t> bytes = Pattern(5 * 256);
    const std::vector<uint8_t> data = bytes;
    CountingCache cache(bytes);
    CachedBlockHold hold;

    struct Range
    {
        int64_t start, size;
        int locksAfter;
    } const ranges[] = {
        {0, 40, 1},    // the hold locks block 0
        {40, 100, 1},  // inside block 0: nothing locked
        {140, 200, 2}, // crosses into block 1, which the reader locks itself
        {340, 20, 3},  // starts in block 1: the hold moves there
        {360, 600, 5}, // on across blocks 2 and 3
        {1000, 50, 7}, // the hold moves to block 3, the reader on to 4
    };
    for (const Range& range : ranges)
    {
        CachedBlockReader reader;
        reader.InitRead(cache, range.start, range.size, hold);
        EXPECT_EQ(ReadRange(reader, range.size),
                  std::vector<uint8_t>(data.begin() + range.start, data.begin() + range.start + range.size))
            << range.start;
        EXPECT_EQ(reader.End(), range.start + range.size);
        EXPECT_EQ(cache.locksTaken, range.locksAfter) << range.start;
        EXPECT_EQ(cache.held.size(), 1u) << "only the hold keeps a block, after " << range.start;
    }
    hold.Release();
    EXPECT_TRUE(cache.held.empty());
}

// While one reader borrows the block, a second one (an object read from inside another's
// read) locks its own; the first still reads its bytes, and neither reads past its range.
TEST(CachedBlockHold, AReaderStartedWhileTheBlockIsLentLocksItsOwnAndRangesStillBound)
{
    std::vector<uint8_t> bytes = Pattern(4 * 256);
    const std::vector<uint8_t> data = bytes;
    CountingCache cache(bytes);
    CachedBlockHold hold;
    TestLogRecorder log;

    CachedBlockReader outer;
    outer.InitRead(cache, 10, 20, hold);
    EXPECT_TRUE(hold.IsLent());
    {
        CachedBlockReader inner;
        inner.InitRead(cache, 600, 8, hold);
        EXPECT_EQ(cache.held.at(2), 1);
        EXPECT_EQ(ReadRange(inner, 8), std::vector<uint8_t>(data.begin() + 600, data.begin() + 608));
        EXPECT_EQ(inner.End(), 608);
        EXPECT_EQ(cache.held.count(2), 0u);
    }
    EXPECT_EQ(ReadRange(outer, 20), std::vector<uint8_t>(data.begin() + 10, data.begin() + 30));
    // The held block goes on past the range: the range still ends the reads.
    uint32_t past = 0xFFFFFFFF;
    outer.ReadPlain(past);
    EXPECT_EQ(past, 0u);
    EXPECT_TRUE(outer.IsCorrupt());
    EXPECT_EQ(log.CountContaining("[Position out of bounds!]"), 1u);
    outer.End();
    EXPECT_FALSE(hold.IsLent());
    EXPECT_EQ(cache.held.at(0), 1);

    // A corrupt reader's successor starts clean in the same block.
    CachedBlockReader next;
    next.InitRead(cache, 30, 4, hold);
    EXPECT_EQ(ReadRange(next, 4), std::vector<uint8_t>(data.begin() + 30, data.begin() + 34));
    EXPECT_FALSE(next.IsCorrupt());
    next.End();
    hold.Release();
    EXPECT_TRUE(cache.held.empty());
}
