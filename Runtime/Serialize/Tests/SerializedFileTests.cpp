/*
 * Tests the reader and writer of serialized files directly, without the persistent manager. The
 * bytes come from the writer itself or from a raw builder whose fields can be set to wrong values;
 * they are written to a scratch folder and opened by a new reader. A refusal is judged by the
 * result of opening and by the text in the log, so the log recorder has to exist before the file
 * is opened. Tests of objects go one step further and read them under instance IDs the test picks.
 */
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Tests/FileTestClasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Each test gets its own fixture and so its own scratch folder, which is removed after TearDown
// has run.
class SerializedFileTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterFileTestClasses(); }
    // The tests do not destroy the objects they make or read; that is left to this call.
    void TearDown() override { DestroyFileTestObjects(); }

    // Writes the bytes to a file of the scratch folder and opens a reader over it.
    bool Open(SerializedFile& file, const std::vector<uint8_t>& bytes, uint32_t options = 0,
              const std::string& name = "test.assets")
    {
        // Opening again under the same name overwrites the earlier file, so a test that keeps one
        // reader alive while opening a second passes another name.
        const std::string path = m_Folder / name;
        WriteTestFile(path, std::string(bytes.begin(), bytes.end()));
        return file.InitFromFile(path, 16384, 2, options);
    }

    // One asset at local ID 1 and one external file.
    static RawFileBuilder ValidFile()
    {
        // The starting point for the damage cases: it opens without error as it stands, so a
        // refusal comes from the one thing a case changes.
        RawFileBuilder raw;
        raw.AddObject(1, FileTestClassID::Asset, AssetBytes(7, "ab", {1, 4}));
        raw.externals.push_back(RawExternalEntry{"", {}, 0, "other.assets"});
        return raw;
    }

    // The file with its last bytes cut off and the header sizes made to agree.
    static std::vector<uint8_t> CutMetadata(const RawFileBuilder& raw, size_t cut)
    {
        // Build runs twice because the final length is known only after the cut; the second run
        // supplies just the 12 header bytes. With a file of 120 bytes, metadata of 80 and a cut of
        // 12, the header states 68 and 108, so the metadata still starts at 40 and only its end is
        // missing. The cut must not exceed the metadata size, or the unsigned subtraction wraps.
        RawFileBuilder copy = raw;
        const size_t metadataSize = raw.BuildMetadata().size();
        copy.metadataSizeOverride = static_cast<int64_t>(metadataSize - cut);
        std::vector<uint8_t> bytes = copy.Build();
        bytes.resize(bytes.size() - cut);
        copy.fileSizeOverride = static_cast<int64_t>(bytes.size());
        std::vector<uint8_t> header = copy.Build();
        std::copy(header.begin(), header.begin() + 12, bytes.begin());
        return bytes;
    }

    TemporaryFolder m_Folder;
};

TEST_F(SerializedFileTest, WriterProducesTheFileLayoutAndTheReaderReadsItBack)
{
    FileTestAsset* first = NewFileTestObject<FileTestAsset>();
    first->m_Value = 7;
    first->m_Name = "ab";
    FileTestAsset* second = NewFileTestObject<FileTestAsset>();
    second->m_Value = -2;
    second->m_Name = "hello";

    SerializedFile writer;
    ASSERT_TRUE(writer.Init(0));
    // Written out of local-ID order: the table comes out sorted, the data stays where it was written.
    ASSERT_TRUE(writer.WriteObject(*first, 3));
    ASSERT_TRUE(writer.WriteObject(*second, 1));
    FileIdentifier external;
    external.pathName = "other.assets";
    writer.AddExternal(external);
    std::vector<uint8_t> written;
    ASSERT_TRUE(writer.FinishWriting(written));

    RawFileBuilder expected;
    expected.AddObject(3, FileTestClassID::Asset, AssetBytes(7, "ab", {0, 0}));
    expected.AddObject(1, FileTestClassID::Asset, AssetBytes(-2, "hello", {0, 0}));
    // Swapping moves the table entries but not the data, since each entry keeps the byteStart it
    // got when it was added. The table then lists 1 before 3, while the bytes of object 3 still
    // come first, at offset 16.
    std::swap(expected.objects[0], expected.objects[1]);
    expected.externals.push_back(RawExternalEntry{"", {}, 0, "other.assets"});
    // Comparing the whole file also pins padding and field order, which the reader's checks
    // further down would not show.
    EXPECT_EQ(written, expected.Build());
    // Header: big-endian metadata size, file size and version 8; the first object at 16.
    const uint32_t metadataSize = (uint32_t(written[0]) << 24) | (uint32_t(written[1]) << 16) |
                                  (uint32_t(written[2]) << 8) | uint32_t(written[3]);
    EXPECT_EQ(metadataSize, expected.BuildMetadata().size());
    // Bytes 7 and 11 are the lowest bytes of the big-endian file size and version: a length of
    // 300, or 0x12C, leaves 0x2C in byte 7.
    EXPECT_EQ(written[7], written.size() & 0xFF);
    EXPECT_EQ(written[11], 8);
    EXPECT_EQ(expected.objects[1].byteStart, 16);

    SerializedFile reader;
    ASSERT_TRUE(Open(reader, written));
    EXPECT_EQ(reader.GetFormatVersion(), 8);
    // The test sets neither the version text nor the platform, so both values come from the writer
    // itself.
    EXPECT_EQ(reader.GetVersionText(), "3.1.0f2");
    EXPECT_EQ(reader.GetTargetPlatform(), 9);
    ASSERT_EQ(reader.GetObjects().size(), 2u);
    EXPECT_EQ(reader.GetHighestLocalID(), 3);
    ASSERT_EQ(reader.GetExternals().size(), 1u);
    EXPECT_EQ(reader.GetExternals()[0].pathName, "other.assets");

    Object* object = nullptr;
    // Local ID 1 belongs to the object written second, so getting -2 and "hello" shows that the
    // reader goes by the table's offsets and not by the order of the data.
    reader.ReadObject(1, 2000002, kCreateObjectDefault, object);
    FileTestAsset* read = dynamic_cast<FileTestAsset*>(object);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_Value, -2);
    EXPECT_EQ(read->m_Name, "hello");
    EXPECT_TRUE(read->IsPersistent());
    EXPECT_EQ(InstanceIDToObject(2000002), read);
}

TEST_F(SerializedFileTest, BadHeadersAreRefusedWithTheFileNamed)
{
    const std::vector<uint8_t> valid = ValidFile().Build();
    struct Case
    {
        const char* what;
        std::function<std::vector<uint8_t>()> make;
    };
    // Overwrites one big-endian header field in a copy of the valid file: the metadata size is at
    // offset 0, the file size at 4 and the version at 8.
    auto withHeaderField = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> bytes = valid;
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
        return bytes;
    };
    const uint32_t length = static_cast<uint32_t>(valid.size());
    // The sizes sit just past what the layout allows. Eleven bytes are one short of a header, and
    // metadata of length - 4 would start at byte 4, inside the header. Versions 1 and 9 are the
    // neighbours of the accepted range of 2 to 8.
    const Case cases[] = {
        {"11 bytes", [&] { return std::vector<uint8_t>(valid.begin(), valid.begin() + 11); }},
        {"stated size one more", [&] { return withHeaderField(4, length + 1); }},
        {"stated size one less", [&] { return withHeaderField(4, length - 1); }},
        {"metadata size all ones", [&] { return withHeaderField(0, 0xFFFFFFFFu); }},
        {"metadata size zero", [&] { return withHeaderField(0, 0); }},
        {"metadata larger than the file", [&] { return withHeaderField(0, length + 4); }},
        {"metadata over the header", [&] { return withHeaderField(0, length - 4); }},
        {"version 1", [&] { return withHeaderField(8, 1); }},
        {"version 9", [&] { return withHeaderField(8, 9); }},
        {"version far above", [&] { return withHeaderField(8, 0x7FFFFFFFu); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestLogRecorder log;
        SerializedFile file;
        EXPECT_FALSE(Open(file, c.make(), 0, "bad header.assets"));
        // The count is exactly one, so a refusal that names the file in two messages fails as
        // well.
        EXPECT_EQ(log.CountContaining("bad header.assets"), 1u);
    }
}

TEST_F(SerializedFileTest, BadMetadataIsRefused)
{
    struct Case
    {
        const char* what;
        std::function<std::vector<uint8_t>()> make;
        const char* message;
    };
    // Returns a function that builds a new valid file when called, so no case sees another's
    // change. The change is captured by value because the returned function outlives the
    // parameter.
    auto modified = [](std::function<void(RawFileBuilder&)> change) {
        return [change] {
            RawFileBuilder raw = ValidFile();
            change(raw);
            return raw.Build();
        };
    };
    // The object count 0xFFFFFFFF is -1 when read as a signed number, hence the case name. The
    // last case cuts all but the first three bytes of the metadata, which ends the file within the
    // version text.
    const Case cases[] = {
        {"byte order 2", modified([](RawFileBuilder& raw) { raw.byteOrderByte = 2; }), "byte-order byte is 2"},
        {"other platform", modified([](RawFileBuilder& raw) { raw.targetPlatform = 5; }),
         "created for another build target"},
        {"other version text", modified([](RawFileBuilder& raw) { raw.versionText = "3.0.0f1"; }),
         "Expected version: 3.1.0f2. Actual version: 3.0.0f1."},
        {"negative object count", modified([](RawFileBuilder& raw) { raw.objectCountOverride = 0xFFFFFFFF; }),
         "object table"},
        {"object count past the metadata", modified([](RawFileBuilder& raw) { raw.objectCountOverride = 1000; }),
         "object table of 1000 entries runs past"},
        {"object one byte past the data", modified([](RawFileBuilder& raw) { raw.objects[0].byteSize += 1; }),
         "object 1 lies outside"},
        {"negative byte start", modified([](RawFileBuilder& raw) { raw.objects[0].byteStart = -4; }),
         "object 1 lies outside"},
        {"negative byte size", modified([](RawFileBuilder& raw) { raw.objects[0].byteSize = -4; }),
         "object 1 lies outside"},
        {"range that overflows", modified([](RawFileBuilder& raw) {
             // The sum is 0x80000010, which is negative in signed 32-bit arithmetic and would pass
             // a plain "end is not past the data" test.
             raw.objects[0].byteStart = 0x7FFFFFF0;
             raw.objects[0].byteSize = 0x20;
         }),
         "object 1 lies outside"},
        {"unsorted table", modified([](RawFileBuilder& raw) {
             // Added after local ID 1, so the table reads 1, 0.
             raw.AddObject(0, FileTestClassID::Asset, AssetBytes(1, "", {0, 0}));
         }),
         "not sorted by local ID (0 after 1)"},
        {"local ID twice", modified([](RawFileBuilder& raw) {
             // Equal neighbours are refused too: local IDs must rise strictly.
             raw.AddObject(1, FileTestClassID::Asset, AssetBytes(1, "", {0, 0}));
         }),
         "not sorted by local ID (1 after 1)"},
        {"external count past the metadata", modified([](RawFileBuilder& raw) { raw.externalCountOverride = 3; }),
         "external file table of 3 entries runs past"},
        {"metadata cut inside the externals", [] { return CutMetadata(ValidFile(), 12); }, "metadata ends before"},
        {"metadata cut inside the version text",
         [] { return CutMetadata(ValidFile(), ValidFile().BuildMetadata().size() - 3); }, "metadata ends before"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestLogRecorder log;
        SerializedFile file;
        EXPECT_FALSE(Open(file, c.make()));
        // Looking for the case's own message shows that the file was refused for the reason meant
        // and not for some other one.
        EXPECT_EQ(log.CountContaining(c.message), 1u);
    }
}

TEST_F(SerializedFileTest, EdgesOfValidFilesAreAccepted)
{
    {
        // The counterpart of the "object one byte past the data" case: an end equal to the data
        // end is still inside.
        SCOPED_TRACE("an object that ends exactly at the data end");
        RawFileBuilder raw;
        raw.AddObject(1, FileTestClassID::Asset, AssetBytes(1, "x", {0, 0}));
        SerializedFile file;
        EXPECT_TRUE(Open(file, raw.Build()));
        EXPECT_EQ(file.GetObjects()[0].byteStart + file.GetObjects()[0].byteSize, file.GetDataEnd());
    }
    {
        SCOPED_TRACE("type-tree flag: one message and no version test");
        RawFileBuilder raw = ValidFile();
        raw.typeTrees = 1;
        // Without the type-tree flag a foreign version text is refused, so the successful open
        // shows that the comparison was skipped.
        raw.versionText = "9.9.9";
        TestLogRecorder log;
        SerializedFile file;
        EXPECT_TRUE(Open(file, raw.Build()));
        EXPECT_EQ(log.CountContaining("Serialized file contains typetree's but the target can't use them"), 1u);
        EXPECT_EQ(log.GetMessages().size(), 1u);
    }
    {
        SCOPED_TRACE("8-byte local IDs keep their low 32 bits");
        RawFileBuilder raw;
        raw.longIDs = 1;
        // 0x100000005 becomes 5 and 0x200000009 becomes 9. The pair rises both before and after
        // the shortening, so the sorting rule holds either way.
        raw.AddObject(0x100000005LL, FileTestClassID::Asset, AssetBytes(1, "", {0, 0}));
        raw.AddObject(0x200000009LL, FileTestClassID::Asset, AssetBytes(2, "", {0, 0}));
        SerializedFile file;
        ASSERT_TRUE(Open(file, raw.Build()));
        EXPECT_TRUE(file.HasObject(5));
        EXPECT_TRUE(file.HasObject(9));
        EXPECT_EQ(file.GetHighestLocalID(), 9);
    }
}

TEST_F(SerializedFileTest, BuiltinResourcesFileSkipsTheVersionTestAndHidesItsObjects)
{
    RawFileBuilder raw = ValidFile();
    // Differs from the "3.1.0f2" the reader expects, so the file opens only because of the option.
    raw.versionText = "2.6.1f3";
    SerializedFile file;
    ASSERT_TRUE(Open(file, raw.Build(), SerializedFile::kBuiltinResourcesOption));
    Object* object = nullptr;
    file.ReadObject(1, 2000004, kCreateObjectDefault, object);
    ASSERT_NE(object, nullptr);
    // The option affects the objects as well as the opening: those read come out with the four
    // lowest hide flags set.
    EXPECT_EQ(object->GetHideFlags(), 0xF);
}

TEST_F(SerializedFileTest, ByteSwappedMetadataOpensButItsObjectsKeepTheirConstructedValues)
{
    RawFileBuilder raw = ValidFile();
    raw.bigEndian = true;
    // 300 is 0x12C and fills two bytes, so the lookup below succeeds only if the table entries
    // were really swapped; read unswapped, the ID would be 0x2C010000.
    raw.AddObject(300, FileTestClassID::Asset, AssetBytes(9, "z", {0, 0}));
    SerializedFile file;
    ASSERT_TRUE(Open(file, raw.Build()));
    EXPECT_TRUE(file.IsByteSwapped());
    EXPECT_TRUE(file.HasObject(300));
    ASSERT_EQ(file.GetExternals().size(), 1u);
    EXPECT_EQ(file.GetExternals()[0].pathName, "other.assets");

    // Created after opening, so it records only what reading the object logs.
    TestLogRecorder log;
    Object* object = nullptr;
    file.ReadObject(300, 2000006, kCreateObjectDefault, object);
    FileTestAsset* asset = dynamic_cast<FileTestAsset*>(object);
    ASSERT_NE(asset, nullptr);
    // The object is still produced, but the 9 in the file does not reach it, and the length
    // mismatch is logged once.
    EXPECT_EQ(asset->m_Value, 0);
    EXPECT_EQ(log.CountContaining("position - byteStart != info.byteSize"), 1u);
}

TEST_F(SerializedFileTest, OlderFormatVersionsReadTheirExternalTables)
{
    // Versions below 1 are not refused: they read as the oldest layout.
    for (int32_t version : {-3, 0, 2, 4, 5, 6, 7})
    {
        SCOPED_TRACE(version);
        RawFileBuilder raw;
        raw.formatVersion = version;
        raw.AddObject(1, FileTestClassID::Asset, AssetBytes(1, "", {0, 0}));
        // The builder gets every field for every version, and the expectations below tell which of
        // them come through: the guid, the type and the trailing text from version 5, the
        // auxiliary text from version 6. Version 5 thus gives a guid ending in 4 and type 3 but an
        // empty auxiliary text.
        raw.externals.push_back(RawExternalEntry{"aux", {1, 2, 3, 4}, 3, "other.assets"});
        raw.trailingText = "end";
        SerializedFile file;
        // No version text before version 7: only the built-in resources file passes the version test.
        ASSERT_TRUE(Open(file, raw.Build(), SerializedFile::kBuiltinResourcesOption));
        ASSERT_EQ(file.GetExternals().size(), 1u);
        const FileIdentifier& external = file.GetExternals()[0];
        EXPECT_EQ(external.pathName, "other.assets");
        // The last of the four guid words is checked, so a guid read only in part or from the
        // wrong offset would show.
        EXPECT_EQ(external.guid[3], version >= 5 ? 4u : 0u);
        EXPECT_EQ(external.type, version >= 5 ? 3 : 0);
        EXPECT_EQ(external.auxiliaryText, version >= 6 ? "aux" : "");
        EXPECT_EQ(file.GetTrailingText(), version >= 5 ? "end" : "");

        TestLogRecorder log;
        SerializedFile plain;
        // Opened without the option, the same bytes pass only from version 7 on, where the version
        // text exists. The other name leaves the file behind the first reader, which is still
        // alive, untouched.
        EXPECT_EQ(Open(plain, raw.Build(), 0, "plain.assets"), version >= 7);
    }
}

TEST_F(SerializedFileTest, ObjectTableQueriesAndMarkingDestroyed)
{
    // No class of the engine or of any test registers this ID.
    constexpr int16_t kUnregisteredClassID = 9999;
    RawFileBuilder raw;
    raw.AddObject(2, FileTestClassID::Asset, AssetBytes(1, "", {0, 0}));
    raw.AddObject(4, kUnregisteredClassID, AssetBytes(1, "", {0, 0}));
    // AddObject returns the new table entry, which is flagged as destroyed here, before the file
    // is built.
    raw.AddObject(6, FileTestClassID::Asset, AssetBytes(1, "", {0, 0})).destroyed = 1;
    raw.AddObject(8, FileTestClassID::Component, {});
    SerializedFile file;
    ASSERT_TRUE(Open(file, raw.Build()));

    std::vector<int32_t> readable;
    file.ListReadableObjects(readable);
    // Object 4 drops out for its unregistered class and 6 for its destroyed flag; object 8 is
    // listed although it has no data, since listing does not read it.
    EXPECT_EQ(readable, (std::vector<int32_t>{2, 8}));
    EXPECT_FALSE(file.HasObject(6));
    EXPECT_EQ(file.GetClassID(8), FileTestClassID::Component);

    EXPECT_TRUE(file.MarkDestroyed(2));
    // False means that the table had no such ID, yet the call still has an effect: the order
    // checked below shows a new entry for 5 in its sorted place, and HasObject treats it as gone.
    EXPECT_FALSE(file.MarkDestroyed(5));
    EXPECT_TRUE(file.IsModified());
    EXPECT_FALSE(file.HasObject(2));
    EXPECT_FALSE(file.HasObject(5));
    std::vector<int32_t> order;
    for (const SerializedFile::ObjectInfo& info : file.GetObjects())
        order.push_back(info.localID);
    EXPECT_EQ(order, (std::vector<int32_t>{2, 4, 5, 6, 8}));

    TestLogRecorder log;
    Object* object = nullptr;
    // A destroyed ID and an unknown one both leave the pointer null. No object is made, so the
    // same instance ID can serve all three reads.
    file.ReadObject(2, 2000008, kCreateObjectDefault, object);
    file.ReadObject(7, 2000008, kCreateObjectDefault, object);
    EXPECT_EQ(object, nullptr);
    file.ReadObject(4, 2000008, kCreateObjectDefault, object);
    EXPECT_EQ(object, nullptr);
    // The class is looked up only when the object is read: the file opened normally with the
    // unknown class ID in its table.
    EXPECT_EQ(log.CountContaining("Could not produce class with ID " + std::to_string(kUnregisteredClassID)), 1u);
}
} // namespace
