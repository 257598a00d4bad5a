/*
 * Checks the binary transfer against a byte dump written by hand, so that writer and reader are
 * each held to fixed bytes and not merely to each other. The dump is the expected output when a
 * sample object is written, once or many times over, and the input when one is read back. Cut
 * short, or with one count overwritten at a marked offset, it also shows what a reader does with
 * damaged data: it turns corrupt, reports its first failed check and leaves no oversized
 * container. Separate tests cover the two forms of references, lazy resolving and long arrays.
 */
#include "Runtime/Serialize/BlockMemoryCacher.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/Tests/TransferTestClasses.h"
#include "Runtime/Utilities/BaseAllocator.h"
#include "Runtime/Utilities/Tests/HexText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>

namespace
{
// A byte dump written out by hand, with the offsets of the count fields marked by name.
class ByteDump
{
public:
    // Returning the dump lets a mark and its bytes be chained in one statement, as in
    // dump.Mark("m_Name")({...}).
    ByteDump& operator()(std::initializer_list<uint8_t> bytes)
    {
        m_Bytes.insert(m_Bytes.end(), bytes);
        return *this;
    }
    // Stores the current length, which is the offset of the next byte added, so it has to be
    // called before the field's bytes. In SampleDump the mark "m_Name" is taken after 32 bytes and
    // so points at the first byte of the string's count.
    ByteDump& Mark(const std::string& field)
    {
        m_Marks[field] = m_Bytes.size();
        return *this;
    }
    // Throws for a name that was not marked, so a misspelt field stops the test instead of
    // damaging the wrong bytes.
    size_t OffsetOf(const std::string& field) const { return m_Marks.at(field); }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
    std::map<std::string, size_t> m_Marks;
};

// TransferTestObject::FillWithSampleValues in memory-copy form: little-endian values, 1- and
// 2-byte runs padded where the field list aligns, strings and byte arrays padded after their
// bytes, references as (instance ID, 0), the matrix row by row.
ByteDump SampleDump()
{
    // The order here has to follow the order in which the object transfers its fields, and the
    // sample values have to match FillWithSampleValues; a change to either needs the same change
    // here. The whole dump is 372 bytes, a multiple of 4.
    ByteDump dump;
    dump({0x01, 'q', 0x07, 0x00});                                       // m_Flag, m_Letter, m_Byte, pad
    dump({0xFE, 0xFF, 0x34, 0x12});                                      // m_Short, m_UShort: no pad
    dump({0xFF, 0xFF, 0xFF, 0xFF});                                      // m_Int
    dump({0x03, 0x00, 0x00, 0x00});                                      // m_Count
    dump({0x01, 0x00, 0x00, 0x80});                                      // m_Mask
    dump({0x00, 0x00, 0x80, 0x3F});                                      // m_Float 1
    dump({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F});              // m_Double 1.5
    dump.Mark("m_Name")({0x02, 0x00, 0x00, 0x00, 'a', 'b', 0x00, 0x00}); // "ab", 2 pad
    dump({0x00, 0x00, 0x00, 0x00});                                      // m_Empty: no pad
    // A count of 5 takes 4 + 5 bytes, and 3 zero bytes bring the next count back to a multiple of
    // 4. Those bytes are not part of the count.
    dump.Mark("m_Five")({0x05, 0x00, 0x00, 0x00, 'h', 'e', 'l', 'l', 'o', 0x00, 0x00, 0x00});
    dump.Mark("m_Floats")({0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0});
    dump.Mark("m_Bytes")({0x05, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00, 0x00, 0x00});
    dump.Mark("m_Strings")({0x02, 0x00, 0x00, 0x00});      // count
    dump({0x01, 0x00, 0x00, 0x00, 'a', 0x00, 0x00, 0x00}); // "a", 3 pad
    dump({0x00, 0x00, 0x00, 0x00});                        // ""
    dump.Mark("m_Points")({0x01, 0x00, 0x00, 0x00});
    dump({0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40}); // (1, 2, 3)
    dump({0x05, 0x00, 0x09, 0x00});                                                 // m_Nested: m_Short, m_Byte, pad
    // Stored between the small fields of m_Nested and its label, which is why the label carries a
    // mark of its own further down.
    dump({0x30, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});                         // m_Link
    dump.Mark("m_Nested.m_Label")({0x03, 0x00, 0x00, 0x00, 'x', 'y', 'z', 0x00});
    dump({0x07, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 'p', 0x00, 0x00, 0x00}); // m_Pair
    dump.Mark("m_Map")({0x02, 0x00, 0x00, 0x00});
    dump({0x01, 0x00, 0x00, 0x00, 'x', 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}); // "x" -> 1
    dump({0x02, 0x00, 0x00, 0x00, 'y', 'z', 0x00, 0x00, 0x02, 0x00, 0x00, 0x00});  // "yz" -> 2
    dump({0x34, 0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});                        // m_Target
    dump({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});                        // m_None
    dump({0x56, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});                        // m_Owner
    dump.Mark("m_Targets")({0x02, 0x00, 0x00, 0x00});
    // Two references of 8 bytes each follow the count; the second is null and still takes its full
    // 8 bytes.
    dump({0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    dump({0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x40}); // m_UV
    // m_Rotation
    dump({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F});
    dump({0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F}); // m_Color
    dump({0x01, 0x02, 0x03, 0x04}); // m_Packed: r, g, b, a
    dump({0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x00, 0x3F}); // m_Rect
    dump({0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40}); // m_Bounds centre
    dump({0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x3F}); // extent
    dump({0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA0, 0x40}); // e00..e03
    dump({0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x40}); // e10..e13
    dump({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0xE0, 0x40}); // e20..e23
    dump({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F}); // e30..e33
    dump.Mark("m_Image")({0x03, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0xCC, 0x00});
    return dump;
}

std::string Hex(const std::vector<uint8_t>& bytes)
{
    return HexText(bytes.data(), bytes.size(), 16);
}

// Objects made for one test and destroyed with it.
class TransferTest : public ::testing::Test
{
protected:
    // The fixture owns the object: the pointer stays valid until TearDown, and a test must not
    // destroy it itself, or it would be destroyed twice.
    template <class T> T* Make()
    {
        T* object = ProduceTransferTestObject<T>();
        m_Objects.push_back(object);
        return object;
    }
    // Runs after the test body even when an expectation failed, so the objects go in either case.
    // Locals of the test body, such as its log recorder, are already gone by then.
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroyObjectNow(object);
    }

private:
    std::vector<Object*> m_Objects;
};

// The corruption report of a reader comes from its first failed check, which names each bound
// the access passed (the end of the data, the end of the range); later reads report nothing.
void ExpectReportedOnce(const TestLogRecorder& log, const char* reason = "[Position")
{
    const size_t reports = log.CountContaining("' is corrupted! Remove it and launch vorix again!");
    // Equal counts mean that nothing but corruption reports was logged; any other message fails
    // the test. The limit of two below allows one message for each bound passed.
    EXPECT_EQ(reports, log.GetMessages().size());
    EXPECT_GE(reports, 1u);
    EXPECT_LE(reports, 2u);
    EXPECT_GE(log.CountContaining(reason), 1u);
}

// Used as an upper limit on what a damaged count can allocate. Each stored element takes at least
// one byte, so no container may end up with more elements than the data has bytes.
size_t LargestContainer(const TransferTestObject& object)
{
    return std::max({object.m_Name.size(), object.m_Five.size(), object.m_Floats.size(), object.m_Bytes.size(),
                     object.m_Strings.size(), object.m_Points.size(), object.m_Nested.m_Label.size(),
                     object.m_Map.size(), object.m_Targets.size(), object.m_Image.size()});
}
} // namespace

TEST_F(TransferTest, EveryFieldKindIsWrittenInTheStoredByteForm)
{
    TransferTestObject* object = Make<TransferTestObject>();
    object->FillWithSampleValues();
    // With no flags, references are written as instance IDs, the form the dump uses;
    // kTransferFileReferences would give other bytes.
    const std::vector<uint8_t> written = WriteObjectBytes(*object, 0);
    const std::vector<uint8_t> expected = SampleDump().Bytes();
    EXPECT_EQ(written, expected) << "written:\n" << Hex(written) << "\nexpected:\n" << Hex(expected);
}

// Objects written one after another cross block edges at every offset and grow a memory
// cache's vector several times; each layout must give the stored bytes of each object in turn.
TEST_F(TransferTest, ObjectsWrittenBackToBackGiveTheStoredBytesInEveryCache)
{
    TransferTestObject* object = Make<TransferTestObject>();
    object->FillWithSampleValues();
    const std::vector<uint8_t> one = SampleDump().Bytes();
    constexpr int kObjects = 37;
    std::vector<uint8_t> expected;
    for (int i = 0; i < kObjects; ++i)
        expected.insert(expected.end(), one.begin(), one.end());

    // How the cache starts out: a vector that must grow from nothing, one with some room that runs
    // out, one already longer than the output, or a cache that keeps its memory in blocks.
    enum class Start
    {
        kEmptyVector,
        kReservedVector,
        kLongerVector,
        kBlockMemory,
    };
    for (Start start : {Start::kEmptyVector, Start::kReservedVector, Start::kLongerVector, Start::kBlockMemory})
    {
        SCOPED_TRACE(static_cast<int>(start));
        std::vector<uint8_t> bytes;
        // Room for eight objects (8 * 372 = 2976) and 24 bytes of the ninth, so the reserved space
        // ends in the middle of an object.
        if (start == Start::kReservedVector)
            bytes.reserve(3000);
        // The filler value does not occur in the dump, so a byte the writer skipped shows up in
        // the comparison below.
        if (start == Start::kLongerVector)
            bytes.assign(expected.size() + 700, 0xEE);
        MemoryCacher memory(bytes);
        BlockMemoryCacher blocks(GetDefaultAllocator());
        // Both caches are made in each round but just one is written. The cast gives the two
        // branches a common type, since neither cache class converts to the other.
        CacheBase& cache = start == Start::kBlockMemory ? static_cast<CacheBase&>(blocks) : memory;

        BinaryWriteTransfer transfer;
        transfer.SetupWrite(cache, 0);
        for (int i = 0; i < kObjects; ++i)
            object->VirtualTransferWrite(transfer);
        // Writing started at position 0, so the end position is also the number of bytes written:
        // 37 * 372 = 13764.
        EXPECT_EQ(transfer.GetCachedWriter().End(), static_cast<int64_t>(expected.size()));

        std::vector<uint8_t> written(expected.size());
        // Reads back through the cache interface, so the same comparison serves the vector and the
        // blocks.
        EXPECT_TRUE(ReadFromCache(cache, written.data(), 0, static_cast<int64_t>(written.size())));
        EXPECT_EQ(written, expected);
        // A vector that was longer keeps its length and the bytes past the written ones.
        if (start == Start::kLongerVector)
        {
            EXPECT_EQ(bytes.size(), expected.size() + 700);
        }
        else if (start != Start::kBlockMemory)
        {
            EXPECT_EQ(bytes.size(), expected.size());
        }
    }
}

// Reads the dump into an object that holds other values, compares the fields, then writes the
// object again. The second write covers the fields that are not compared one by one.
TEST_F(TransferTest, EveryFieldKindReadsBackByteExact)
{
    const std::vector<uint8_t> stored = SampleDump().Bytes();
    TransferTestObject* object = Make<TransferTestObject>();
    // Leftovers that reading must replace.
    object->m_Map = {{"stale", 9}};
    object->m_Strings = {"1", "2", "3", "4"};

    TestLogRecorder log;
    const ReadOutcome outcome = ReadObjectBytes(*object, stored, 0);
    // The reader has to stop exactly at the end of the data, so the last padding has been consumed
    // as well.
    EXPECT_EQ(outcome.endPosition, static_cast<int64_t>(stored.size()));
    EXPECT_FALSE(outcome.corrupt);
    EXPECT_TRUE(log.GetMessages().empty());

    TransferTestObject* expected = Make<TransferTestObject>();
    expected->FillWithSampleValues();
    EXPECT_EQ(object->m_Flag, expected->m_Flag);
    EXPECT_EQ(object->m_Mask, expected->m_Mask);
    EXPECT_EQ(object->m_Double, expected->m_Double);
    EXPECT_EQ(object->m_Five, expected->m_Five);
    EXPECT_EQ(object->m_Floats, expected->m_Floats);
    // The stored count is 2, and the vector is to be allocated for just that many elements, with
    // no spare room.
    EXPECT_EQ(object->m_Floats.capacity(), 2u);
    EXPECT_EQ(object->m_Strings, expected->m_Strings);
    EXPECT_EQ(object->m_Nested, expected->m_Nested);
    EXPECT_EQ(object->m_Pair, expected->m_Pair);
    EXPECT_EQ(object->m_Map, expected->m_Map);
    EXPECT_EQ(object->m_Target.GetInstanceID(), 0x1234);
    EXPECT_EQ(object->m_None.GetInstanceID(), 0);
    // Reading only stores the instance ID. The target is not looked up until the reference is
    // used, and the ID can be asked for without resolving it.
    EXPECT_FALSE(object->m_Owner.IsResolved());
    EXPECT_EQ(object->m_Owner.GetInstanceID(), 0x56);
    EXPECT_EQ(object->m_Packed, expected->m_Packed);
    // An element off the diagonal: (1, 0) is 2 while (0, 1) is 0 in the dump, so swapped rows and
    // columns would fail here.
    EXPECT_EQ(object->m_Matrix.Get(1, 0), 2.0f);
    EXPECT_EQ(object->m_Matrix.Get(2, 3), 7.0f);
    EXPECT_EQ(object->m_Image, expected->m_Image);
    // Everything else: the object read writes the same bytes again.
    EXPECT_EQ(WriteObjectBytes(*object, 0), stored);
}

// Writes a component under each form of reference, then reads the expected bytes into a second
// one. With the flag a reference is a file index and a local ID: instance ID 20 becomes (0, 10),
// and 100006 becomes (1, 3). Without it, the instance ID is stored, followed by zero. Null is all
// zeros in both forms.
TEST_F(TransferTest, ReferencesInDataFilesAreFileRelativeAndInCopiesInstanceIDs)
{
    TransferTestFiles files;
    struct Case
    {
        int32_t instanceID;
        uint32_t flags;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        // A behaviour in a data file: game object local ID 10, enabled, three zero bytes.
        {20, kTransferFileReferences, {0, 0, 0, 0, 10, 0, 0, 0, 1, 0, 0, 0}},
        // Local ID 3 of the first external file.
        {100006, kTransferFileReferences, {1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0}},
        {0, kTransferFileReferences, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {20, 0, {20, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "instance ID " << c.instanceID << " flags " << c.flags);
        TransferTestComponent* source = Make<TransferTestComponent>();
        source->m_GameObject.SetInstanceID(c.instanceID);
        source->m_Enabled = true;
        EXPECT_EQ(WriteObjectBytes(*source, c.flags), c.expected);

        TransferTestComponent* read = Make<TransferTestComponent>();
        // A value that no case uses, so the null cases prove that the read stored 0 and did not
        // just leave the field alone.
        read->m_GameObject.SetInstanceID(44);
        // 8 bytes of reference, 1 of flag and 3 of padding.
        EXPECT_EQ(ReadObjectBytes(*read, c.expected, c.flags).endPosition, 12);
        EXPECT_EQ(read->m_GameObject.GetInstanceID(), c.instanceID);
        EXPECT_TRUE(read->m_Enabled);
    }
    // Converting references in either direction must not load the objects they point to.
    EXPECT_TRUE(files.loads.empty());
}

TEST_F(TransferTest, ALazyReferenceReadFromDataResolvesOnFirstUseAndForgetsAMissingTarget)
{
    TransferTestFiles files;
    TransferTestComponent* component = Make<TransferTestComponent>();
    // File index 0 and local ID 10, which the conversion turns into instance ID 20, the one load
    // expected below.
    ReadObjectBytes(*component, {0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0}, kTransferFileReferences);
    EXPECT_FALSE(component->m_GameObject.IsResolved());
    EXPECT_TRUE(files.loads.empty());

    // The failed lookup sets the stored ID to 0, so the second call sees a null reference and
    // returns without another load. That is why 20 appears once in the list although Resolve is
    // called twice.
    EXPECT_EQ(component->m_GameObject.Resolve(), nullptr);
    EXPECT_EQ(component->m_GameObject.GetInstanceID(), 0);
    EXPECT_EQ(component->m_GameObject.Resolve(), nullptr);
    EXPECT_EQ(files.loads, std::vector<int32_t>{20});
}

namespace
{
struct LargeValue
{
    std::vector<float> m_Samples;
    std::string m_Text;
    std::vector<Vector3f> m_Points;
    std::vector<int16_t> m_Shorts;

    static const char* GetTypeString() { return "LargeValue"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Samples);
        TRANSFER(m_Text);
        TRANSFER(m_Points);
        TRANSFER(m_Shorts);
        // Three shorts take 6 bytes; this adds the 2 that bring the value to a multiple of 4, and
        // it must run on reading as well as writing.
        transfer.Align();
    }
    // Compares all members, which is exact here because the test's floats are multiples of 0.25 or
    // 0.5 and are copied unchanged.
    bool operator==(const LargeValue&) const = default;
};
} // namespace

TEST(BinaryTransfer, LargeArraysAndStringsCrossBlockEdges)
{
    LargeValue value;
    for (int i = 0; i < 1000; ++i)
        value.m_Samples.push_back(static_cast<float>(i) * 0.25f);
    value.m_Text.assign(301, 'k');
    value.m_Points.assign(77, Vector3f(1.0f, -1.0f, 0.5f));
    value.m_Shorts = {1, -2, 3};

    BlockMemoryCacher cache(GetDefaultAllocator());
    BinaryWriteTransfer write;
    write.SetupWrite(cache, 0);
    write.Transfer(value, "Base");
    const int64_t size = write.GetCachedWriter().End();
    // Samples, text, points and shorts in turn, each with its 4-byte count. The text of 301 bytes
    // needs 3 of padding, so the points start at 4312, the shorts at 5240, and the total is 5252.
    EXPECT_EQ(size, 4 + 4000 + 4 + 301 + 3 + 4 + 77 * 12 + 4 + 6 + 2);

    LargeValue read;
    BinaryReadTransfer transfer;
    // The range ends at the last written byte, so reading even one byte too many would mark the
    // reader corrupt.
    transfer.SetupRead(cache, 0, size);
    transfer.Transfer(read, "Base");
    EXPECT_EQ(transfer.GetCachedReader().End(), size);
    EXPECT_FALSE(transfer.GetCachedReader().IsCorrupt());
    EXPECT_EQ(read, value);
}

// Tries each proper prefix of the dump, from 0 to 371 bytes; the full length is the valid case
// tested above. At 371 only the final padding byte is missing, and that must count as corrupt too.
TEST_F(TransferTest, EveryTruncationReadsToTheEndAndReportsOnce)
{
    const std::vector<uint8_t> stored = SampleDump().Bytes();
    for (size_t length = 0; length < stored.size(); ++length)
    {
        SCOPED_TRACE(testing::Message() << "truncated to " << length << " bytes");
        const std::vector<uint8_t> truncated(stored.begin(), stored.begin() + static_cast<ptrdiff_t>(length));
        TransferTestObject* object = Make<TransferTestObject>();
        // A new recorder for each length, so that the number of reports is counted per read and
        // not over the whole loop.
        TestLogRecorder log;
        const ReadOutcome outcome = ReadObjectBytes(*object, truncated, 0);
        EXPECT_TRUE(outcome.corrupt);
        ExpectReportedOnce(log);
        EXPECT_LE(LargestContainer(*object), length);
    }
}

TEST_F(TransferTest, ImpossibleCountsEmptyTheirContainerAndMakeTheReaderCorrupt)
{
    using Size = std::function<size_t(const TransferTestObject&)>;
    // One damaged count: field is a name marked in SampleDump, sizeOf returns the size of that
    // same container after the read, and reason is a piece of text the report must contain.
    struct Case
    {
        const char* field;
        int32_t count;
        Size sizeOf;
        const char* reason;
    };
    const ByteDump dump = SampleDump();
    // The smallest count that cannot fit: 300 bytes follow the count of m_Bytes (372 - 68 - 4), so
    // this is 301. It catches a bounds check that is off by one.
    const int32_t justTooManyBytes = static_cast<int32_t>(dump.Bytes().size() - dump.OffsetOf("m_Bytes") - 4 + 1);
    // Several counts are chosen so that the size in bytes does not fit 32 bits: 0x40000000 floats
    // of 4 bytes give 2^32, which would wrap to 0 and pass a 32-bit check. 0x10000000 references
    // of 8 bytes give 0x80000000, negative as a signed number. Negative counts are refused for
    // their own reason, before any position is checked.
    const Case cases[] = {
        {"m_Name", 0x7FFFFFFF, [](const TransferTestObject& o) { return o.m_Name.size(); },
         "[Position out of bounds!]"},
        {"m_Five", -1, [](const TransferTestObject& o) { return o.m_Five.size(); }, "[Size smaller than 0]"},
        {"m_Floats", 0x40000000, [](const TransferTestObject& o) { return o.m_Floats.size(); }, "out of bounds"},
        {"m_Bytes", justTooManyBytes, [](const TransferTestObject& o) { return o.m_Bytes.size(); }, "out of bounds"},
        {"m_Strings", 0x7FFFFFFF, [](const TransferTestObject& o) { return o.m_Strings.size(); }, "out of bounds"},
        {"m_Points", 0x20000000, [](const TransferTestObject& o) { return o.m_Points.size(); }, "out of bounds"},
        {"m_Nested.m_Label", 1000, [](const TransferTestObject& o) { return o.m_Nested.m_Label.size(); },
         "out of bounds"},
        {"m_Map", -5, [](const TransferTestObject& o) { return o.m_Map.size(); }, "[Size smaller than 0]"},
        {"m_Targets", 0x10000000, [](const TransferTestObject& o) { return o.m_Targets.size(); }, "out of bounds"},
        {"m_Image", 0x7FFFFFF0, [](const TransferTestObject& o) { return o.m_Image.size(); }, "out of bounds"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        std::vector<uint8_t> corrupted = dump.Bytes();
        const size_t at = dump.OffsetOf(c.field);
        // Replaces the count in place, lowest byte first, and leaves the length of the data
        // unchanged; -5 becomes FB FF FF FF.
        for (int i = 0; i < 4; ++i)
            corrupted[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.count) >> (8 * i));

        TransferTestObject* object = Make<TransferTestObject>();
        // Starts with filled containers, so a size of 0 afterwards shows that the refused count
        // emptied the container and did not merely leave it untouched.
        object->FillWithSampleValues();
        TestLogRecorder log;
        const ReadOutcome outcome = ReadObjectBytes(*object, corrupted, 0);
        EXPECT_TRUE(outcome.corrupt);
        ExpectReportedOnce(log, c.reason);
        EXPECT_EQ(c.sizeOf(*object), 0u);
        // The other containers are checked as well, since fields after the damaged one are still
        // transferred by a reader that is already corrupt.
        EXPECT_LE(LargestContainer(*object), corrupted.size());
    }
}
