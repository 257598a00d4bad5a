/*
 * Checks that data split into cache blocks comes back in order wherever the block edges fall, and
 * that reads beyond the data or the object's range end in zeros and a logged report. Caches are
 * filled through a CachedBlockWriter or built over existing storage, then read through a
 * CachedBlockReader, ReadFromCache, DirectRead or bare block locks, and compared with slices of
 * the source. A reader goes through InitRead, reads and End, with positions counted from the start
 * of the cache, not of the range. The last tests cover which file blocks stay in memory and which
 * files stay open.
 */
#include "Runtime/Serialize/BlockMemoryCacher.h"
#include "Runtime/Serialize/CachedBlockReader.h"
#include "Runtime/Serialize/CachedBlockWriter.h"
#include "Runtime/Serialize/File.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/OpenFilePool.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Utilities/BaseAllocator.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{
// Building from iterators keeps zero bytes, where a conversion from a C string would stop at the
// first one.
std::string AsString(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// There is no bounds check: offset plus length must not exceed the size of bytes, or the iterators
// run past the end.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, int64_t offset, int64_t length)
{
    return std::vector<uint8_t>(bytes.begin() + offset, bytes.begin() + offset + length);
}

// Writes from position 0 in a single call. End returns the position after the last byte, which
// equals the data's size only because writing began at 0.
void WriteAll(CacheBase& cache, const std::vector<uint8_t>& data)
{
    CachedBlockWriter writer;
    writer.InitWrite(cache, 0);
    writer.Write(data.data(), static_cast<int64_t>(data.size()));
    EXPECT_EQ(writer.End(), static_cast<int64_t>(data.size()));
}

enum class CacheKind
{
    kFile,
    kWebStreamBlocks,
    kBlockMemory,
    kMemory,
};

const char* KindName(CacheKind kind)
{
    switch (kind)
    {
    case CacheKind::kFile:
        return "FileCacherRead";
    case CacheKind::kWebStreamBlocks:
        return "MemoryCacherReadBlocks";
    case CacheKind::kBlockMemory:
        return "BlockMemoryCacher";
    case CacheKind::kMemory:
        return "MemoryCacher";
    }
    // Reached only by a value outside the enumerators. With no default case in the switch,
    // compilers can warn when a new kind has no name here.
    return "";
}

// One cache of each kind over three blocks and a short fourth, with the storage it reads.
struct CacheUnderTest
{
    std::vector<uint8_t> data;
    // Backing vector for the kMemory cache, which works on it by reference; the other kinds leave
    // it empty.
    std::vector<uint8_t> bytes;
    std::vector<std::vector<uint8_t>> blocks;
    // Points into the buffers of blocks, so those must not be resized once their address has been
    // stored here.
    std::vector<uint8_t*> blockPointers;
    // Declared last so that it is destroyed first, while the vectors it refers to still exist.
    std::unique_ptr<CacheBase> cache;
};

constexpr int64_t kFileBlockSize = 64;

// Returns the struct on the heap because the cache may refer to its members, whose addresses must
// not change when the result is handed over. Every kind writes or copies the same Pattern bytes,
// so a test can compare any cache with data.
std::unique_ptr<CacheUnderTest> MakeCache(CacheKind kind, const TemporaryFolder& folder)
{
    auto test = std::make_unique<CacheUnderTest>();
    // The length depends on the kind's block size. With 64-byte file blocks it is 3 * 64 + 100 =
    // 292 bytes: four whole blocks and 36 bytes of a fifth.
    const auto dataFor = [&](int64_t blockSize) { test->data = Pattern(static_cast<size_t>(3 * blockSize + 100)); };
    switch (kind)
    {
    case CacheKind::kFile:
        dataFor(kFileBlockSize);
        WriteTestFile(folder / "data", AsString(test->data));
        // Only two unlocked blocks may stay resident, fewer than the data spans, so reading
        // through the file also makes the cache drop and reload blocks.
        test->cache = std::make_unique<FileCacherRead>(folder / "data", kFileBlockSize, 2);
        break;
    case CacheKind::kWebStreamBlocks:
        dataFor(MemoryCacherReadBlocks::kBlockSize);
        for (size_t at = 0; at < test->data.size(); at += MemoryCacherReadBlocks::kBlockSize)
        {
            test->blocks.emplace_back(test->data.begin() + at, test->data.begin() + at);
            // Each block gets its full size, zero-filled, even when fewer bytes remain; the copy
            // below then fills only the part that has data. The true length reaches the cache
            // through the size argument.
            test->blocks.back().resize(MemoryCacherReadBlocks::kBlockSize);
            const size_t length = std::min<size_t>(MemoryCacherReadBlocks::kBlockSize, test->data.size() - at);
            std::copy_n(test->data.begin() + at, length, test->blocks.back().begin());
            // Taken after the resize, so the address is final. When blocks itself grows, its inner
            // vectors are moved and keep their buffers, so earlier pointers stay valid.
            test->blockPointers.push_back(test->blocks.back().data());
        }
        test->cache = std::make_unique<MemoryCacherReadBlocks>(test->blockPointers.data(),
                                                               static_cast<int64_t>(test->data.size()));
        break;
    case CacheKind::kBlockMemory:
        dataFor(BlockMemoryCacher::kBlockSize);
        test->cache = std::make_unique<BlockMemoryCacher>(GetDefaultAllocator());
        WriteAll(*test->cache, test->data);
        break;
    case CacheKind::kMemory:
        dataFor(MemoryCacher::kBlockSize);
        test->cache = std::make_unique<MemoryCacher>(test->bytes);
        WriteAll(*test->cache, test->data);
        // Holds only after the writer's End, which cuts the vector from whole blocks down to the
        // bytes written.
        EXPECT_EQ(test->bytes, test->data);
        break;
    }
    return test;
}

// The tests that cover every cache loop over this list, so a new kind needs an entry here as well
// as a case in both switches.
const CacheKind kAllKinds[] = {CacheKind::kFile, CacheKind::kWebStreamBlocks, CacheKind::kBlockMemory,
                               CacheKind::kMemory};
} // namespace

TEST(BlockCache, ReadsAcrossBlockBoundariesInEveryCache)
{
    TemporaryFolder folder;
    for (CacheKind kind : kAllKinds)
    {
        SCOPED_TRACE(KindName(kind));
        const auto test = MakeCache(kind, folder);
        CacheBase& cache = *test->cache;
        const int64_t block = cache.GetBlockSize();
        const int64_t total = static_cast<int64_t>(test->data.size());
        ASSERT_EQ(cache.GetSize(), total);

        // Pairs of offset and length. With 64-byte blocks, {62, 4} crosses the first edge, {0, 64}
        // ends on it, {64, 64} is exactly the second block, and {10, 133} covers bytes 10 to 142
        // with the whole second block in the middle.
        const std::pair<int64_t, int64_t> ranges[] = {
            {block - 2, 4}, {0, block}, {block, block}, {10, 2 * block + 5}, {1, total - 1}, {total - 3, 3}, {0, total},
        };
        for (const auto& [offset, length] : ranges)
        {
            SCOPED_TRACE(testing::Message() << "offset " << offset << " length " << length);
            CachedBlockReader reader;
            reader.InitRead(cache, 0, total);
            reader.SetPosition(offset);
            std::vector<uint8_t> bulk(static_cast<size_t>(length));
            reader.Read(bulk.data(), length);
            EXPECT_EQ(bulk, Slice(test->data, offset, length));
            // End gives the cursor's position in the cache, not the number of bytes read, hence
            // offset + length.
            EXPECT_EQ(reader.End(), offset + length);
            EXPECT_FALSE(reader.IsCorrupt());

            std::vector<uint8_t> ranged(static_cast<size_t>(length));
            // Reads the same bytes without a reader, so the two paths are checked against each
            // other as well as against the data.
            EXPECT_TRUE(ReadFromCache(cache, ranged.data(), offset, length));
            EXPECT_EQ(ranged, bulk);
        }

        // Values read one after another, some of them straddling block edges.
        CachedBlockReader reader;
        // Starting at 2 and stepping by 4 puts a value across each edge of 64-byte blocks: the one
        // at 62 takes two bytes from each side.
        reader.InitRead(cache, 2, total - 2);
        for (int64_t at = 2; at + 4 <= total; at += 4)
        {
            uint8_t value[4];
            reader.Read(value, 4);
            ASSERT_EQ(std::vector<uint8_t>(value, value + 4), Slice(test->data, at, 4)) << at;
        }
        // Jumps back from near the end to the first edge, then calls ReadSlow directly, so the
        // crossing is also checked without going through Read.
        reader.SetPosition(block - 2);
        uint8_t straddling[4];
        reader.ReadSlow(straddling, 4);
        EXPECT_EQ(std::vector<uint8_t>(straddling, straddling + 4), Slice(test->data, block - 2, 4));
        EXPECT_FALSE(reader.IsCorrupt());
        reader.End();
    }
}

// Plain values of several sizes and bulk reads, started a few bytes before, at and after a
// block edge: ending on the edge, straddling it, starting on it, aligned past the window's end
// and running over whole blocks must all give the data's bytes in order.
TEST(BlockCache, ValuesAndBulkReadsAroundBlockEdgesGiveTheDataInEveryCache)
{
    TemporaryFolder folder;
    for (CacheKind kind : kAllKinds)
    {
        SCOPED_TRACE(KindName(kind));
        const auto test = MakeCache(kind, folder);
        CacheBase& cache = *test->cache;
        const int64_t block = cache.GetBlockSize();
        const int64_t total = static_cast<int64_t>(test->data.size());
        // The starts shift which read meets the edge. With 64-byte blocks, start 59 reads a byte
        // and then a word at 60 to 63, ending on the edge; start 60 puts the word at 61 to 64,
        // across it; start 63 makes the word begin on it. From start 51 the 12-byte value at 56 to
        // 67 is the one that crosses.
        for (const int64_t start : {block - 13, block - 5, block - 4, block - 1, block, block + 1})
        {
            SCOPED_TRACE(testing::Message() << "start " << start);
            CachedBlockReader reader;
            reader.InitRead(cache, 0, total);
            reader.SetPosition(start);
            int64_t at = start;
            const auto expectBytes = [&](const uint8_t* bytes, int64_t length) {
                // A failed ASSERT_EQ returns from this lambda only, without advancing at, so later
                // mismatches for the same start may just follow from the first one.
                ASSERT_EQ(std::vector<uint8_t>(bytes, bytes + length), Slice(test->data, at, length)) << at;
                at += length;
            };
            uint8_t byte = 0;
            reader.ReadPlain(byte);
            expectBytes(&byte, 1);
            std::array<uint8_t, 4> word{};
            reader.ReadPlain(word);
            expectBytes(word.data(), 4);
            reader.Align();
            // Rounds up to a multiple of 4, as 65 becomes 68 and 64 stays. This matches Align only
            // because the range starts at 0.
            at = (at + 3) & ~int64_t(3);
            std::array<uint8_t, 12> vector{};
            reader.ReadPlain(vector);
            expectBytes(vector.data(), 12);
            std::array<uint8_t, 16> quaternion{};
            reader.ReadPlain(quaternion);
            expectBytes(quaternion.data(), 16);
            // Longer than a block, so it crosses at least one edge from any position. The odd
            // length also leaves the next word unaligned.
            std::vector<uint8_t> bulk(static_cast<size_t>(block + 7));
            reader.Read(bulk.data(), block + 7);
            expectBytes(bulk.data(), block + 7);
            reader.ReadPlain(word);
            expectBytes(word.data(), 4);
            EXPECT_FALSE(reader.IsCorrupt());
            EXPECT_EQ(reader.End(), at);
        }
    }
}

// A value that crosses a block edge is read when it ends inside the object's range, and
// refused before the reader moves on when it ends past it: zeros, one report, the cursor
// where it was.
TEST(BlockCache, AValueCrossingABlockEdgeIsCheckedAgainstTheRangeInEveryCache)
{
    TemporaryFolder folder;
    for (CacheKind kind : kAllKinds)
    {
        SCOPED_TRACE(KindName(kind));
        const auto test = MakeCache(kind, folder);
        const int64_t block = test->cache->GetBlockSize();
        // Created anew for each kind, so the count of one message below belongs to this cache
        // alone.
        TestLogRecorder log;
        CachedBlockReader reader;
        // The range ends two bytes into the second block: four bytes from block - 2 end exactly on
        // its limit, while eight would end four bytes beyond it.
        reader.InitRead(*test->cache, 0, block + 2);
        reader.SetPosition(block - 2);
        std::array<uint8_t, 4> inside{};
        reader.ReadPlain(inside);
        EXPECT_EQ(std::vector<uint8_t>(inside.begin(), inside.end()), Slice(test->data, block - 2, 4));
        EXPECT_FALSE(reader.IsCorrupt());

        reader.SetPosition(block - 2);
        std::array<uint8_t, 8> past{};
        // Filled with 0xFF so that the zeros expected below can only have been written by the
        // reader.
        past.fill(0xFF);
        reader.ReadPlain(past);
        EXPECT_EQ(past, (std::array<uint8_t, 8>{}));
        EXPECT_TRUE(reader.IsCorrupt());
        EXPECT_EQ(reader.GetPosition(), block - 2);
        EXPECT_EQ(log.GetMessages().size(), 1u);
        reader.End();
    }
}

TEST(BlockCache, ReadOutsideTheObjectRangeIsReportedOnceThenYieldsZeros)
{
    std::vector<uint8_t> bytes = Pattern(400);
    // The cache works on bytes itself, so the expected values come from a separate copy.
    const std::vector<uint8_t> data = bytes;
    MemoryCacher cache(bytes);
    TestLogRecorder log;

    CachedBlockReader reader;
    // The range covers positions 100 to 149. After 48 bytes the cursor is at 148 with two left, so
    // the four-byte read below would end at 152 and is refused.
    reader.InitRead(cache, 100, 50);
    std::vector<uint8_t> inside(48);
    reader.Read(inside.data(), 48);
    EXPECT_EQ(inside, Slice(data, 100, 48));

    uint32_t value = 0xFFFFFFFF;
    reader.ReadSlow(&value, 4);
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(reader.IsCorrupt());
    ASSERT_EQ(log.GetMessages().size(), 1u);
    EXPECT_EQ(log.GetMessages()[0], "The file 'MemoryStream' is corrupted! Remove it and launch vorix again!\n"
                                    "[Position out of bounds!]");

    // Later slow and bulk reads give zeros without a further report and do not move the cursor.
    value = 0xFFFFFFFF;
    reader.Read(&value, 4);
    EXPECT_EQ(value, 0u);
    // Larger than one block, so the refusal is also checked for a read that could not be served
    // from a single window.
    std::vector<uint8_t> bulk(300, 0xFF);
    reader.Read(bulk.data(), 300);
    EXPECT_EQ(bulk, std::vector<uint8_t>(300, 0));
    EXPECT_EQ(log.GetMessages().size(), 1u);
    EXPECT_EQ(reader.GetPosition(), 148);

    // What is still in the window is read from it.
    uint8_t last = 0;
    // Position 148 is still inside the range, so this byte is real data: the corrupt mark stops
    // further reports but not reads that fit.
    reader.Read(&last, 1);
    EXPECT_EQ(last, data[148]);
    EXPECT_EQ(reader.End(), 149);
    EXPECT_EQ(log.GetMessages().size(), 1u);
}

TEST(BlockCache, NegativeSizesAndPositionsAreCorrupt)
{
    std::vector<uint8_t> bytes = Pattern(64);
    MemoryCacher cache(bytes);
    {
        TestLogRecorder log;
        CachedBlockReader reader;
        reader.InitRead(cache, 0, 64);
        uint8_t untouched = 5;
        reader.Read(&untouched, -1);
        // A negative size leaves the destination alone; there is no length to fill with zeros.
        EXPECT_EQ(untouched, 5);
        EXPECT_TRUE(reader.IsCorrupt());
        EXPECT_EQ(log.CountContaining("[Size smaller than 0]"), 1u);
        reader.End();
    }
    {
        TestLogRecorder log;
        CachedBlockReader reader;
        // A range may be opened at a negative position without a report; the fault is found at the
        // first read, which then gives zeros.
        reader.InitRead(cache, -8, 16);
        uint32_t value = 0xFFFFFFFF;
        reader.Read(&value, 4);
        EXPECT_EQ(value, 0u);
        EXPECT_EQ(log.CountContaining("[Position smaller than 0]"), 1u);
        reader.End();
    }
}

// One check that finds several faults reports each of them; later checks report nothing.
TEST(BlockCache, TheFirstFailingCheckReportsEachFault)
{
    std::vector<uint8_t> bytes = Pattern(64);
    MemoryCacher cache(bytes);
    TestLogRecorder log;
    CachedBlockReader reader;
    // Range and data both end at 64, so eight bytes from 60 break both limits in one check, which
    // gives two reports with the same text.
    reader.InitRead(cache, 60, 4);
    uint8_t value[8] = {};
    // Past the end of the range and past the end of the data.
    reader.Read(value, 8);
    EXPECT_EQ(log.CountContaining("[Position out of bounds!]"), 2u);
    // A negative size would be a different fault, but the reader is already corrupt, so neither
    // this read nor the next adds a message.
    reader.Read(value, -1);
    reader.Read(value, 8);
    EXPECT_EQ(log.GetMessages().size(), 2u);
    reader.End();
}

// A serialized file inside a downloaded stream may begin at any byte: its writer padded from
// the file's start, so the reader pads from the start of the object's range.
TEST(BlockCache, AlignCountsFromTheStartOfTheRange)
{
    std::vector<uint8_t> bytes = Pattern(64);
    MemoryCacher cache(bytes);
    CachedBlockReader reader;
    reader.InitRead(cache, 3, 20);
    uint8_t flag = 0;
    reader.Read(&flag, 1);
    reader.Align();
    // One byte after the start at 3 the cursor is at 4. The offset within the range, 1, is rounded
    // up to 4, giving 3 + 4 = 7; rounding the absolute position would have stayed at 4.
    EXPECT_EQ(reader.GetPosition(), 7);
    uint32_t word = 0;
    reader.ReadPlain(word);
    EXPECT_EQ(reader.End(), 11);
}

TEST(BlockCache, TruncatedFileReportsOnceAndReadsZerosPastItsEnd)
{
    TemporaryFolder folder;
    const std::vector<uint8_t> data = Pattern(600);
    WriteTestFile(folder / "level0", AsString(data));
    // With 256-byte blocks, the third holds only 600 - 512 = 88 bytes of the file.
    FileCacherRead cache(folder / "level0", 256, 2);
    TestLogRecorder log;

    // The object claims 1000 bytes; the file holds 600.
    CachedBlockReader reader;
    reader.InitRead(cache, 0, 1000);
    // 600 is a multiple of 4, so no value straddles the end of the file: the one at 596 is all
    // data and the one at 600 all zeros.
    for (int64_t at = 0; at < 1000; at += 4)
    {
        uint8_t value[4];
        reader.Read(value, 4);
        const std::vector<uint8_t> expected = at < 600 ? Slice(data, at, 4) : std::vector<uint8_t>(4, 0);
        ASSERT_EQ(std::vector<uint8_t>(value, value + 4), expected) << at;
    }
    // The cursor stops at the last byte that exists, because refused reads do not move it.
    EXPECT_EQ(reader.End(), 600);
    EXPECT_EQ(log.GetMessages().size(), 1u);
    EXPECT_EQ(log.CountContaining("[Position out of bounds!]"), 1u);
    EXPECT_EQ(log.CountContaining(folder / "level0"), 1u);
}

// A file cut short after the cache recorded its size: the bulk read past the real end gets
// zeros instead of whatever the buffer held, and the reader turns corrupt.
TEST(BlockCache, DirectReadPastTheRealEndZeroFillsAndMarksTheReaderCorrupt)
{
    TemporaryFolder folder;
    const std::vector<uint8_t> data = Pattern(2000);
    WriteTestFile(folder / "sharedassets0.assets", AsString(data));
    FileCacherRead cache(folder / "sharedassets0.assets", 256, 2);
    ASSERT_EQ(cache.GetSize(), 2000);
    // The size was taken when the cache was built, so the range check still accepts 2000 bytes and
    // the shortfall shows only when the file is read.
    WriteTestFile(folder / "sharedassets0.assets", AsString(Slice(data, 0, 700)));
    TestLogRecorder log;

    CachedBlockReader reader;
    reader.InitRead(cache, 0, 2000);
    std::vector<uint8_t> bulk(2000, 0xFF);
    reader.Read(bulk.data(), 2000);
    std::vector<uint8_t> expected = Slice(data, 0, 700);
    // Bytes 0 to 699 come from the file, and the remaining 1300 must be zeros rather than the 0xFF
    // they were set to.
    expected.resize(2000, 0);
    EXPECT_EQ(bulk, expected);
    EXPECT_TRUE(reader.IsCorrupt());
    EXPECT_EQ(log.CountContaining("is corrupted!"), 1u);
    reader.End();
}

TEST(BlockCache, ReadFromCachePastTheEndZeroFills)
{
    std::vector<uint8_t> bytes = Pattern(300);
    BlockMemoryCacher cache(GetDefaultAllocator());
    WriteAll(cache, bytes);
    std::vector<uint8_t> out(20, 0xFF);
    // 290 + 20 passes the end at 300, so ten bytes are data and ten are zeros, and the return
    // value is false even though part was read.
    EXPECT_FALSE(ReadFromCache(cache, out.data(), 290, 20));
    std::vector<uint8_t> expected = Slice(bytes, 290, 10);
    expected.resize(20, 0);
    EXPECT_EQ(out, expected);
}

TEST(BlockCache, WriterMovesToTheNextBlockWhenItFillsOne)
{
    BlockMemoryCacher cache(GetDefaultAllocator());
    CachedBlockWriter writer;
    writer.InitWrite(cache, 0);
    EXPECT_EQ(cache.GetBlockCount(), 1u);
    const std::vector<uint8_t> block = Pattern(256);
    writer.Write(block.data(), 256);
    // The next block is taken as soon as the first is full, without waiting for another byte. It
    // holds no data yet, so the size below is still 256.
    EXPECT_EQ(cache.GetBlockCount(), 2u);
    EXPECT_EQ(writer.GetPosition(), 256);
    EXPECT_EQ(writer.End(), 256);
    EXPECT_EQ(cache.GetSize(), 256);
}

TEST(BlockCache, WriterEndLeavesTheVectorHoldingExactlyTheWrittenBytes)
{
    std::vector<uint8_t> bytes;
    MemoryCacher cache(bytes);
    {
        CachedBlockWriter writer;
        writer.InitWrite(cache, 0);
        // InitWrite grows the vector to a whole block to have room to write into. Until End is
        // called its size says nothing about the data.
        EXPECT_EQ(bytes.size(), 256u);
        EXPECT_EQ(writer.End(), 0);
        EXPECT_TRUE(bytes.empty());
    }
    {
        CachedBlockWriter writer;
        writer.InitWrite(cache, 0);
        const uint8_t flag = 1;
        writer.Write(&flag, 1);
        // Pads the single byte with zeros up to position 4, so the total is 4 + 600 = 604.
        writer.Align();
        const std::vector<uint8_t> tail = Pattern(600, 3);
        writer.Write(tail.data(), 600);
        EXPECT_EQ(writer.End(), 604);
        std::vector<uint8_t> expected = {1, 0, 0, 0};
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(bytes, expected);

        CachedBlockReader reader;
        reader.InitRead(cache, 0, 604);
        uint8_t back = 0;
        reader.Read(&back, 1);
        reader.Align();
        // The reader's Align skips the same three padding bytes that the writer's put in.
        EXPECT_EQ(reader.GetPosition(), 4);
        EXPECT_EQ(reader.End(), 4);
    }
    {
        // Overwriting inside the data keeps its length.
        CachedBlockWriter writer;
        writer.InitWrite(cache, 10);
        writer.Write("abcde", 5);
        EXPECT_EQ(writer.End(), 15);
        // End cuts off unused block space but not data that was there before: the write stops at
        // 15 and the other bytes up to 604 remain.
        EXPECT_EQ(bytes.size(), 604u);
        EXPECT_EQ(bytes[10], 'a');
    }
}

TEST(FileCacherRead, KeepsAtMostTheMaximumOfUnlockedBlocksAndEvictsTheLeastRecentlyUsed)
{
    TemporaryFolder folder;
    const std::string path = folder / "mainData";
    const std::vector<uint8_t> before = Pattern(640);
    WriteTestFile(path, AsString(before));
    FileCacherRead cache(path, 64, 2);
    uint8_t* start;
    uint8_t* readEnd;
    uint8_t* writeEnd;

    // Every resident block locked: a new one is loaded all the same.
    for (int64_t block = 0; block < 3; ++block)
        cache.LockBlock(block, start, readEnd, writeEnd, true);
    EXPECT_EQ(cache.GetResidentBlockCount(), 3u);
    for (int64_t block = 0; block < 3; ++block)
        cache.UnlockBlock(block);
    // The unlocks bring the count back to the limit, and block 0, the least recently used, is the
    // one dropped.
    EXPECT_EQ(cache.GetResidentBlockCount(), 2u);

    // Blocks 1 and 2 are resident; touching 1 makes 2 the oldest, so loading 3 drops 2.
    cache.LockBlock(1, start, readEnd, writeEnd, true);
    cache.UnlockBlock(1);
    cache.LockBlock(3, start, readEnd, writeEnd, true);
    cache.UnlockBlock(3);
    EXPECT_EQ(cache.GetResidentBlockCount(), 2u);

    // A block that stayed resident still shows the old bytes; an evicted one is read again.
    const std::vector<uint8_t> after = Pattern(640, 100);
    // Different contents in the file show where bytes come from: old ones mean the block stayed in
    // memory, new ones that it was loaded again.
    WriteTestFile(path, AsString(after));
    cache.LockBlock(1, start, readEnd, writeEnd, true);
    EXPECT_EQ(std::vector<uint8_t>(start, readEnd), Slice(before, 64, 64));
    cache.UnlockBlock(1);
    cache.LockBlock(2, start, readEnd, writeEnd, true);
    // Block 2 starts at 2 * 64 = 128 and shows the new bytes, so it had been evicted.
    EXPECT_EQ(std::vector<uint8_t>(start, readEnd), Slice(after, 128, 64));
    EXPECT_EQ(writeEnd - start, 64);
    cache.UnlockBlock(2);

    TestLogRecorder log;
    // This cache only reads, so asking it to change its size is logged as an error.
    cache.SetSize(10);
    EXPECT_EQ(log.CountContaining("Never to be called"), 1u);
}

// A block dropped as it is unlocked (more blocks resident than allowed, it the oldest) is
// read from the file anew when it is asked for again, not taken from the memory it had.
TEST(FileCacherRead, ABlockDroppedAtItsUnlockIsReadAgain)
{
    TemporaryFolder folder;
    const std::string path = folder / "level1";
    const std::vector<uint8_t> before = Pattern(256);
    WriteTestFile(path, AsString(before));
    FileCacherRead cache(path, 64, 2);
    uint8_t* start;
    uint8_t* readEnd;
    uint8_t* writeEnd;

    for (int64_t block = 0; block < 3; ++block)
        cache.LockBlock(block, start, readEnd, writeEnd, true);
    // Blocks 1 and 2 are still locked, so block 0 is the only one that can go, and it goes during
    // this call.
    cache.UnlockBlock(0);
    EXPECT_EQ(cache.GetResidentBlockCount(), 2u);

    const std::vector<uint8_t> after = Pattern(256, 50);
    WriteTestFile(path, AsString(after));
    cache.LockBlock(0, start, readEnd, writeEnd, true);
    EXPECT_EQ(std::vector<uint8_t>(start, readEnd), Slice(after, 0, 64));
    // Blocks 1 and 2 have stayed locked throughout, so loading block 0 again goes over the limit
    // once more.
    EXPECT_EQ(cache.GetResidentBlockCount(), 3u);
    for (int64_t block = 0; block < 3; ++block)
        cache.UnlockBlock(block);
    EXPECT_EQ(cache.GetResidentBlockCount(), 2u);
}

TEST(OpenFilePool, ASixthFileClosesTheLeastRecentlyUsedOne)
{
    TemporaryFolder folder;
    OpenFilePool pool;
    File files[6];
    std::string paths[6];
    for (int i = 0; i < 6; ++i)
    {
        paths[i] = folder / ("file" + std::to_string(i));
        WriteTestFile(paths[i], "x");
        // Opens the file if needed and marks it as the most recently used. The sixth call finds
        // five files open and closes the first.
        pool.Use(files[i], paths[i]);
    }
    EXPECT_FALSE(files[0].IsOpen());
    for (int i = 1; i < 6; ++i)
        EXPECT_TRUE(files[i].IsOpen()) << i;

    pool.Use(files[0], paths[0]);
    EXPECT_TRUE(files[0].IsOpen());
    // After file 0 was closed, file 1 was the oldest of those open, so bringing 0 back closes 1.
    EXPECT_FALSE(files[1].IsOpen());

    // A removed file frees its slot, which the next newcomer takes without closing anyone.
    pool.Remove(files[2]);
    EXPECT_FALSE(files[2].IsOpen());
    pool.Use(files[1], paths[1]);
    for (int i : {0, 1, 3, 4, 5})
        EXPECT_TRUE(files[i].IsOpen()) << i;
}

TEST(FileCacherRead, MoreReadersThanOpenFilesStillReadTheirOwnData)
{
    TemporaryFolder folder;
    std::vector<std::unique_ptr<FileCacherRead>> caches;
    for (int i = 0; i < 7; ++i)
    {
        const std::string path = folder / ("level" + std::to_string(i));
        // Each file gets its own seed, from 0 to 186, so bytes read from the wrong file would not
        // match.
        WriteTestFile(path, AsString(Pattern(1024, static_cast<uint8_t>(i * 31))));
        caches.push_back(std::make_unique<FileCacherRead>(path, 256, 2));
    }
    for (int round = 0; round < 3; ++round)
    {
        // Going round all seven in turn means that, with five files open at most, the next one
        // needed is always one that was closed, so reads depend on reopening.
        for (int i = 0; i < 7; ++i)
        {
            std::vector<uint8_t> out(512);
            // The 512-byte reads start at 0, 256 and 512, so each spans two blocks and the last
            // ends exactly at the file's end, 1024.
            const int64_t at = 256 * round;
            EXPECT_TRUE(caches[i]->DirectRead(out.data(), at, 512));
            EXPECT_EQ(out, Slice(Pattern(1024, static_cast<uint8_t>(i * 31)), at, 512)) << i << " " << round;
        }
    }
}
