// Compressed web streams built with liblzma's encoder and fed in pieces: header parsing, the
// in-memory sink with registration of completed files, failures, and the disk cache sink.
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/CompressedFileStreamDiskCache.h"
#include "Runtime/Misc/Tests/WebStreamTestSupport.h"
#include "Runtime/Misc/VorixWebStream.h"
#include "Runtime/Serialize/File.h"
#include "Runtime/Serialize/Tests/FileTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Builds a whole serialized file holding a single asset with object ID 1, the ID the tests load it
// by. The value and name tell which file an asset came from, and a long name serves as filler to
// reach a wanted size.
std::string SerializedAssetFile(int32_t value, const std::string& name)
{
    RawFileBuilder raw;
    raw.AddObject(1, FileTestClassID::Asset, AssetBytes(value, name, {0, 0}));
    const std::vector<uint8_t> bytes = raw.Build();
    return std::string(bytes.begin(), bytes.end());
}

int Parse(const std::string& bytes, VorixWebHeader& header)
{
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(bytes.data());
    return ParseVorixWebHeader(header, begin, begin + bytes.size());
}

// Bytes of the decompressed data as the memory sink holds them.
std::string CopyFromBlocks(uint8_t** blocks, size_t length)
{
    std::string bytes;
    // The sink holds its data in blocks of 102400 bytes, and the last one may be partly used. A
    // length of 250000 takes 102400 bytes from each of blocks 0 and 1 and the remaining 45200 from
    // block 2.
    for (size_t offset = 0; offset < length; offset += 102400)
        bytes.append(reinterpret_cast<const char*>(blocks[offset / 102400]), std::min<size_t>(102400, length - offset));
    return bytes;
}

// A bundle-like stream: a small first entry, then a large, incompressible second one, so
// that several 128 KB chunks arrive after the first entry is complete.
WebStreamBuilder TwoLevelStream()
{
    WebStreamBuilder builder;
    builder.files = {{"CustomAssetBundle-fish", SerializedAssetFile(7, "fish")},
                     {"sharedassets1.assets", SerializedAssetFile(9, RandomBytes(600 * 1024, 1))}};
    // One file per level, with one level needed to start, so the stream can be ready while the
    // large second file is still arriving.
    builder.levelFileCounts = {1, 1};
    builder.levelsNeededToStart = 1;
    return builder;
}

class WebStreamTest : public PersistentManagerTest
{
protected:
    void TearDown() override
    {
        // Runs after each test, including those that registered nothing. The streams have to leave
        // the manager before the memory they read from is released.
        Manager().UnloadStream("CustomAssetBundle-fish");
        Manager().UnloadStream("sharedassets1.assets");
        PersistentManagerTest::TearDown();
    }

    // Fixture members and not locals of the test: a registered stream still reads from this block
    // after the test body has ended, until TearDown unloads it.
    std::vector<uint8_t> m_OtherBlock;
    uint8_t* m_OtherBlocks[1] = {};
};
} // namespace

TEST(VorixWebHeader, ParsesFieldsAndTellsIncompleteFromInvalid)
{
    WebStreamBuilder builder;
    builder.files = {{"a", "x"}};
    // Two levels for a single file are enough here, because this test uses only the header and
    // does not build a body.
    builder.levelFileCounts = {1, 1};
    builder.levelsNeededToStart = 2;
    const std::string header = builder.Header();

    VorixWebHeader parsed;
    ASSERT_EQ(Parse(header, parsed), kVorixWebHeaderParsed);
    EXPECT_TRUE(parsed.parsed);
    EXPECT_EQ(parsed.formatVersion, 2u);
    EXPECT_EQ(parsed.firstVersion, "3.x.x");
    EXPECT_EQ(parsed.secondVersion, "3.1.0f2");
    // The bytes hold nothing but the header, so its size must equal their whole length.
    EXPECT_EQ(parsed.headerSize, header.size());
    EXPECT_EQ(parsed.levelsNeededToStart, 2u);
    ASSERT_EQ(parsed.levels.size(), 2u);
    EXPECT_EQ(parsed.levels[1].uncompressedEnd, builder.LevelEnd(1));

    // Every prefix of a valid header is incomplete, never invalid.
    for (size_t length = 1; length < header.size(); ++length)
        EXPECT_EQ(Parse(header.substr(0, length), parsed), kVorixWebHeaderIncomplete) << length;

    // Format version 1 has no last size.
    builder.formatVersion = 1;
    EXPECT_EQ(Parse(builder.Header(), parsed), kVorixWebHeaderParsed);
    // The variable still holds the version 2 header, so the difference of four bytes is exactly
    // the 32-bit size that version 1 leaves out.
    EXPECT_EQ(parsed.headerSize, header.size() - 4);

    struct Case
    {
        const char* what;
        std::string bytes;
        int expected;
    };
    // These copies are taken after the switch to format version 1, so the cases below use that
    // version. This one asks for three levels while the table lists two.
    WebStreamBuilder tooFew = builder;
    tooFew.levelsNeededToStart = 3;
    WebStreamBuilder huge = builder;
    huge.levelCountOverride = 0xFFFFFFFF;
    huge.levelsNeededToStart = 0;
    WebStreamBuilder wrong = builder;
    wrong.signature = "VorixWeX";
    // A byte that differs from the signature is final, however few bytes there are. Four bytes
    // that still match it may yet become a valid header, so "Vori" only asks for more.
    const Case cases[] = {
        {"signature differs", wrong.Header(), kVorixWebHeaderInvalid},
        {"png bytes", std::string("\x89PNG\r\n\x1a\n", 8), kVorixWebHeaderInvalid},
        {"signature prefix", "Vori", kVorixWebHeaderIncomplete},
        {"more levels needed than listed", tooFew.Header(), kVorixWebHeaderInvalid},
        // The count comes from the download: nothing is allocated before the bytes are there.
        {"level count beyond the bytes", huge.Header(), kVorixWebHeaderIncomplete},
    };
    for (const Case& item : cases)
        EXPECT_EQ(Parse(item.bytes, parsed), item.expected) << item.what;
}

TEST_F(WebStreamTest, FirstEntryFilesAreLoadableWhileLaterEntriesDownload)
{
    const WebStreamBuilder builder = TwoLevelStream();
    const std::string bytes = builder.Build();
    // The test feeds two chunks first and needs a good part of the second entry to be still
    // missing after them.
    ASSERT_GT(bytes.size(), 4 * VorixWebStream::kChunkSize);

    RetainedWebStream stream(nullptr, 0);
    // Has to be on before the first entry completes. Without it levels are still counted, but
    // their files are not given to the persistent manager, as the next test shows.
    stream->SetRegisterWithPersistentManager(true);
    // Two full chunks: the first entry is decoded from them, the second is not.
    FeedInPieces(*stream, bytes.substr(0, 2 * VorixWebStream::kChunkSize), 10000, false);
    // Decoding goes on in the background, so the test polls for the end of the first level. The
    // frame step that follows is the point at which the finished level is taken over and its file
    // becomes loadable.
    ASSERT_TRUE(WaitUntil([&] { return stream->GetSink()->GetDecompressedSoFar() >= builder.LevelEnd(0); }));
    UpdateAllWebStreams();

    EXPECT_EQ(stream->GetRegisteredLevelCount(), 1);
    EXPECT_TRUE(stream->IsReady());
    // Two chunks are at most 256 KB of input, while the second file holds 600 KB of random bytes
    // that hardly shrink, so its end cannot have been reached.
    EXPECT_LT(stream->GetSink()->GetDecompressedSoFar(), builder.LevelEnd(1));
    // The manager is asked under its lock, which is given back before the load below.
    Manager().Lock();
    EXPECT_TRUE(Manager().IsStreamLoaded("CustomAssetBundle-fish"));
    EXPECT_FALSE(Manager().IsStreamLoaded("sharedassets1.assets"));
    Manager().Unlock();
    FileTestAsset* fish = dynamic_cast<FileTestAsset*>(LoadFileObject("CustomAssetBundle-fish", 1));
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->m_Value, 7);
    EXPECT_EQ(fish->m_Name, "fish");

    // Continues at exactly the byte where the first part stopped, with another piece size. The
    // last argument marks the end of the download.
    FeedInPieces(*stream, bytes.substr(2 * VorixWebStream::kChunkSize), 70000, true);
    stream->FinishBlocking();
    EXPECT_EQ(stream->GetError(), nullptr);
    EXPECT_EQ(stream->GetRegisteredLevelCount(), 2);
    // The counter covers the compressed data only; the header in front of it is not included.
    EXPECT_EQ(stream->GetCompressedBytesFed(), static_cast<int>(bytes.size() - builder.Header().size()));
    FileTestAsset* shared = dynamic_cast<FileTestAsset*>(LoadFileObject("sharedassets1.assets", 1));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->m_Value, 9);

    const std::string body = builder.Body();
    ASSERT_EQ(stream->GetSink()->GetDecompressedTotal(), body.size());
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing more than 600 KB of
    // binary data, as EXPECT_EQ would.
    EXPECT_TRUE(CopyFromBlocks(stream->GetMemoryBlocks(), body.size()) == body);
    const CompressedFileStream::Directory& directory = stream->GetDirectory();
    ASSERT_EQ(directory.size(), 2u);
    // The large file is the last in the data, so its end coincides with the end of the body.
    EXPECT_EQ(directory.at("sharedassets1.assets").end, body.size());
    // A finished stream has left the frame list; the frame step must not touch it.
    UpdateAllWebStreams();
}

TEST_F(WebStreamTest, StreamsOfDownloadsBecomeReadyWithoutHandingFilesOver)
{
    const WebStreamBuilder builder = TwoLevelStream();
    // Registration is left off, so both levels are counted and the stream becomes ready while the
    // manager learns of no file.
    RetainedWebStream stream(nullptr, 0);
    // Compressed bytes after the decompressed total are ignored, never offered again.
    FeedInPieces(*stream, builder.Build() + RandomBytes(300 * 1024, 5), 100000);
    stream->FinishBlocking();
    EXPECT_EQ(stream->GetError(), nullptr);
    EXPECT_EQ(stream->GetSink()->GetDecompressedSoFar(), builder.Body().size());
    EXPECT_TRUE(stream->IsReady());
    EXPECT_EQ(stream->GetRegisteredLevelCount(), 2);
    EXPECT_EQ(stream->GetDirectory().size(), 2u);
    Manager().Lock();
    EXPECT_FALSE(Manager().IsStreamLoaded("CustomAssetBundle-fish"));
    Manager().Unlock();
}

TEST_F(WebStreamTest, AStreamBelowOneChunkIsDecompressedOnlyOnceTheDownloadEnds)
{
    WebStreamBuilder builder;
    builder.files = {{"CustomAssetBundle-fish", SerializedAssetFile(3, "small")}};
    const std::string bytes = builder.Build();
    ASSERT_LT(bytes.size(), VorixWebStream::kChunkSize);

    RetainedWebStream stream(nullptr, 0);
    FeedInPieces(*stream, bytes, 100, false);
    // Nothing is supposed to happen here, so there is no event to wait for. The pause gives
    // background work the time to show itself if it started too soon.
    Thread::Sleep(0.2);
    EXPECT_FALSE(stream->IsHeaderParsed());
    EXPECT_EQ(stream->GetSink()->GetDecompressedSoFar(), 0u);

    // A call without data that only marks the end of the download. It makes the stream work on
    // what it holds even though no full chunk has come together.
    stream->FeedDownloadedData(nullptr, 0, true);
    ASSERT_TRUE(WaitUntil([&] { return stream->IsDecompressionFinished(); }));
    EXPECT_EQ(stream->GetError(), nullptr);
    EXPECT_EQ(stream->GetSink()->GetDecompressedSoFar(), builder.Body().size());
    stream->FinishBlocking();
    EXPECT_TRUE(stream->IsReady());
}

TEST_F(WebStreamTest, BrokenStreamsReportTheirErrorAndRegisterNothing)
{
    const WebStreamBuilder base = TwoLevelStream();
    const std::string valid = base.Build();
    // The header is not compressed, and the LZMA data starts right behind it. The damaged streams
    // below are cut or changed relative to this position.
    const size_t lzmaStart = base.Header().size();

    WebStreamBuilder wrongSignature = base;
    wrongSignature.signature = "VorixWeX";
    WebStreamBuilder tooFewLevels = base;
    tooFewLevels.levelsNeededToStart = 3;
    // A level table of 20000 entries does not fit into the first 128 KB chunk.
    WebStreamBuilder longHeader = base;
    longHeader.levelCountOverride = 20000;
    longHeader.levelsNeededToStart = 0;
    std::string badProperties = valid;
    // The first byte of an LZMA header packs three parameters into one number, with 224 as the
    // highest valid value. 255 is refused before any data is decoded.
    badProperties[lzmaStart] = static_cast<char>(0xFF);
    std::string badData = valid;
    // The first byte after the LZMA header belongs to the coded data and is zero in a valid
    // stream. The properties stay intact, so the error must come from decoding and not from the
    // header.
    badData[lzmaStart + CompressedFileStream::kLzmaHeaderSize] = static_cast<char>(0xFF);

    struct Case
    {
        const char* what;
        std::string bytes;
        const char* error;
    };
    // Cutting 5000 bytes off the end leaves data that decodes without fault but stops short, hence
    // the length error and not the decompression one. A header that the parser alone would call
    // incomplete becomes an error here once a whole chunk has been looked at.
    const Case cases[] = {
        {"wrong signature", wrongSignature.Build(), VorixWebStream::kHeaderError},
        {"fewer levels than needed", tooFewLevels.Build(), VorixWebStream::kHeaderError},
        {"header beyond the first chunk", longHeader.Build(), VorixWebStream::kHeaderError},
        {"body ends early", valid.substr(0, valid.size() - 5000), VorixWebStream::kLengthError},
        {"no room for the LZMA header", valid.substr(0, lzmaStart + 12), CompressedFileStream::kPropertiesError},
        {"refused properties", badProperties, CompressedFileStream::kPropertiesError},
        {"corrupt LZMA data", badData, CompressedFileStream::kDecompressionError},
    };
    for (const Case& item : cases)
    {
        RetainedWebStream stream(nullptr, 0);
        stream->SetRegisterWithPersistentManager(true);
        FeedInPieces(*stream, item.bytes, 65536);
        stream->FinishBlocking();
        // A frame step after the failure must not take over levels either.
        UpdateAllWebStreams();
        ASSERT_NE(stream->GetError(), nullptr) << item.what;
        EXPECT_STREQ(stream->GetError(), item.error) << item.what;
        // This matters most for the stream cut by 5000 bytes: its small first entry is complete,
        // and still no level is counted once the stream has failed.
        EXPECT_EQ(stream->GetRegisteredLevelCount(), 0) << item.what;
        EXPECT_FALSE(stream->IsReady()) << item.what;
        // Waiters on the end of the decompression (a cached download) see it end.
        EXPECT_TRUE(stream->IsDecompressionFinished()) << item.what;
    }
    Manager().Lock();
    EXPECT_FALSE(Manager().IsStreamLoaded("CustomAssetBundle-fish"));
    Manager().Unlock();
}

TEST_F(WebStreamTest, ACorruptDirectoryIsReportedWithoutReadingPastTheData)
{
    // Builds a directory with a single entry whatever count is claimed: the count, the
    // zero-terminated name, then offset and size, with the numbers in big-endian order. For the
    // name "a" that makes 4 + 2 + 4 + 4 = 14 bytes.
    auto directory = [](uint32_t count, const std::string& name, uint32_t offset, uint32_t size) {
        std::string bytes;
        AppendBigEndian32(bytes, count);
        AppendCString(bytes, name);
        AppendBigEndian32(bytes, offset);
        AppendBigEndian32(bytes, size);
        return bytes;
    };
    struct Case
    {
        const char* what;
        std::string directory;
    };
    // 0xFFFFFFF0 + 0x20 is 0x100000010, which cut to 32 bits is 16 and would look like a position
    // inside the data, so the sum must not be trusted in 32 bits. The strings with zero bytes are
    // given explicit lengths, because a plain literal would end at its first zero.
    const Case cases[] = {
        {"count beyond the entries", directory(1000, "CustomAssetBundle-fish", 30, 10)},
        {"count of four billion", directory(0xFFFFFFFF, "a", 10, 1)},
        {"file past the total", directory(1, "CustomAssetBundle-fish", 0x7FFFFFF0, 16)},
        {"offset and size wrap around", directory(1, "CustomAssetBundle-fish", 0xFFFFFFF0, 0x20)},
        {"name without its end", std::string("\0\0\0\1", 4) + std::string(64, 'x')},
        {"too short for the count", std::string("\0\0", 2)},
    };
    for (const Case& item : cases)
    {
        WebStreamBuilder builder;
        // Takes the place of the directory the builder would write for the file below, so the
        // stream itself decompresses normally and only the directory is wrong.
        builder.directoryOverride = item.directory;
        builder.files = {{"CustomAssetBundle-fish", "0123456789"}};
        RetainedWebStream stream(nullptr, 0);
        stream->SetRegisterWithPersistentManager(true);
        FeedInPieces(*stream, builder.Build(), 65536);
        stream->FinishBlocking();
        EXPECT_STREQ(stream->GetError(), CompressedFileStream::kDirectoryError) << item.what;
        EXPECT_EQ(stream->GetRegisteredLevelCount(), 0) << item.what;
        // Nothing of a refused directory is kept, not even entries read before the bad one.
        EXPECT_TRUE(stream->GetDirectory().empty()) << item.what;
    }
}

TEST_F(WebStreamTest, AFileTheManagerAlreadyKnowsIsNotHandedOverAgain)
{
    // The same name registered first from other bytes.
    const std::string other = SerializedAssetFile(1, "older");
    // One block of the same size the memory sink uses. The file fills only its beginning, so the
    // true length is passed along with the blocks and the zeros behind it are not part of the
    // file.
    m_OtherBlock.assign(102400, 0);
    std::memcpy(m_OtherBlock.data(), other.data(), other.size());
    m_OtherBlocks[0] = m_OtherBlock.data();
    ASSERT_TRUE(Manager().LoadMemoryBlockStream("CustomAssetBundle-fish", m_OtherBlocks,
                                                static_cast<int64_t>(other.size()), 0));

    const WebStreamBuilder builder = TwoLevelStream();
    RetainedWebStream stream(nullptr, 0);
    stream->SetRegisterWithPersistentManager(true);
    FeedInPieces(*stream, builder.Build(), 100000);
    stream->FinishBlocking();
    EXPECT_EQ(stream->GetError(), nullptr);
    // The level with the known name is counted like the other one: a file that is already
    // registered is passed over and is not an error.
    EXPECT_EQ(stream->GetRegisteredLevelCount(), 2);

    FileTestAsset* kept = dynamic_cast<FileTestAsset*>(LoadFileObject("CustomAssetBundle-fish", 1));
    ASSERT_NE(kept, nullptr);
    // The stream's own file of this name holds an asset called "fish", so this name proves that
    // the earlier registration is still the one being read.
    EXPECT_EQ(kept->m_Name, "older");
    FileTestAsset* added = dynamic_cast<FileTestAsset*>(LoadFileObject("sharedassets1.assets", 1));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_Value, 9);
}

namespace
{
// The cache entry is found by this address, and the folder name does not depend on the version
// passed beside it.
constexpr const char* kURL = "http://example.com/tank/fish.vorix3d";

class WebStreamCacheTest : public PersistentManagerTest
{
protected:
    void SetUp() override
    {
        PersistentManagerTest::SetUp();
        SetCacheRootFolder(m_Cache.Path());
        // The caching manager outlives a single test, and one of the tests lowers the space limit,
        // so name and limit are set again each time. The root folder must point to the temporary
        // folder before Start.
        CachingManager& caching = GetCachingManager();
        caching.SetCurrentCacheName(CachingManager::kDefaultCacheName);
        caching.SetMaximumSpace(CachingManager::kDefaultMaximumSpace);
        caching.Start();
    }
    void TearDown() override
    {
        // Done while m_Cache still exists: the temporary folder goes away with the fixture, after
        // TearDown.
        SetCacheRootFolder("");
        PersistentManagerTest::TearDown();
    }

    // Streams into the cache entry of kURL and answers the stream's error (null on success).
    const char* StreamIntoCache(const WebStreamBuilder& builder, int version)
    {
        // Giving an address selects the disk cache as the sink; the tests above pass null and get
        // the one in memory.
        RetainedWebStream stream(kURL, version);
        FeedInPieces(*stream, builder.Build(), 40000);
        stream->FinishBlocking();
        // Kept in the fixture because the stream is gone when this function returns. The returned
        // error text is also read after that, so it has to outlive the stream.
        m_Ready = stream->IsReady();
        return stream->GetError();
    }

    size_t TempFolderCount() const
    {
        const fs::path temp = fs::path(m_Cache.Path()) / "Temp";
        // A missing Temp folder counts as empty. Without the check the iterator would throw on a
        // path that does not exist.
        return fs::exists(temp) ? static_cast<size_t>(std::distance(fs::directory_iterator(temp), {})) : 0;
    }

    TemporaryFolder m_Cache;
    bool m_Ready = false;
};

// Name order differs from data order, one file spans several output pieces, one is empty.
WebStreamBuilder CacheStream()
{
    WebStreamBuilder builder;
    builder.files = {{"b-large", RandomBytes(300 * 1024, 2)},
                     {"a-small", RandomBytes(10 * 1024, 3)},
                     {"d-empty", ""},
                     {"c-mid", RandomBytes(600 * 1024, 4)}};
    // The first level holds b-large and a-small, the second d-empty and c-mid. Both are needed, so
    // the stream is not ready before all the data is there.
    builder.levelFileCounts = {2, 2};
    builder.levelsNeededToStart = 2;
    return builder;
}
} // namespace

TEST_F(WebStreamCacheTest, ACompleteStreamIsCommittedAsAnEntryWithItsInfo)
{
    const WebStreamBuilder builder = CacheStream();
    ASSERT_EQ(StreamIntoCache(builder, 3), nullptr);
    EXPECT_TRUE(m_Ready);

    // With false the answer is empty when no entry exists, so this also checks that the commit
    // took place. With true the path is given for an entry that is yet to be made, which the lock
    // test relies on.
    const std::string entry = GetCachingManager().GetEntryFolder(kURL, false);
    ASSERT_FALSE(entry.empty());
    EXPECT_EQ(fs::path(entry).parent_path(), fs::path(m_Cache.Path()) / "Default");
    const std::string info = ReadTestFile(entry + "/__info");
    // The version stands on the first line and the file names follow in name order, not in the
    // order of the data, which begins with b-large. The empty file is listed too.
    EXPECT_EQ(info, "3\na-small\nb-large\nc-mid\nd-empty\n");
    // The used space includes the info file itself, so its length is where the sum starts.
    int64_t written = static_cast<int64_t>(info.size());
    for (const WebStreamTestFile& file : builder.files)
    {
        ASSERT_TRUE(fs::is_regular_file(entry + "/" + file.name)) << file.name;
        EXPECT_TRUE(ReadTestFile(entry + "/" + file.name) == file.bytes) << file.name;
        written += static_cast<int64_t>(file.bytes.size());
    }
    EXPECT_FALSE(fs::exists(entry + "/__lock"));
    EXPECT_FALSE(fs::exists(entry + "__lock"));
    EXPECT_EQ(TempFolderCount(), 0u);
    EXPECT_EQ(GetCachingManager().GetSpaceUsed(), written);

    // The same data again is refused, and its temporary folder goes with the stream.
    EXPECT_STREQ(StreamIntoCache(builder, 3), CompressedFileStreamDiskCache::kExistsError);
    EXPECT_FALSE(m_Ready);
    EXPECT_EQ(TempFolderCount(), 0u);
    EXPECT_EQ(GetCachingManager().GetSpaceUsed(), written);

    // Another version replaces the entry.
    EXPECT_EQ(StreamIntoCache(builder, 4), nullptr);
    // Read through the old path: a new version takes over the same folder, and only the first line
    // of the info file tells the two apart.
    EXPECT_EQ(ReadTestFile(entry + "/__info"), "4\na-small\nb-large\nc-mid\nd-empty\n");
}

TEST_F(WebStreamCacheTest, CommitsAreRefusedWhileTheEntryIsLockedOrTheCacheIsFull)
{
    const WebStreamBuilder builder = CacheStream();
    const std::string entry = GetCachingManager().GetEntryFolder(kURL, true);
    {
        // The lock file lies beside the entry folder, so it can be held before that folder exists.
        // Closing the file at the end of this block releases the lock but leaves the file on disk,
        // which sets up the stale case that follows.
        File lock;
        ASSERT_TRUE(lock.Open(entry + "__lock", File::kWritePermission));
        ASSERT_TRUE(LockFile(lock, kFileLockExclusive, false));
        EXPECT_STREQ(StreamIntoCache(builder, 1), CompressedFileStreamDiskCache::kLockedError);
        EXPECT_FALSE(fs::exists(entry));
    }
    // A lock file nobody holds is stale and replaced.
    EXPECT_EQ(StreamIntoCache(builder, 1), nullptr);
    EXPECT_FALSE(fs::exists(entry + "__lock"));

    // Leaves 1000 bytes free, while the stream holds 910 KB. The new version would fit if the old
    // one were removed first, so the refusal shows that the space of the entry to be replaced is
    // not counted as available.
    GetCachingManager().SetMaximumSpace(GetCachingManager().GetSpaceUsed() + 1000);
    EXPECT_STREQ(StreamIntoCache(builder, 2), CompressedFileStreamDiskCache::kNoSpaceError);
    // A refused commit leaves the earlier entry readable, still with version 1.
    EXPECT_EQ(ReadTestFile(entry + "/__info").substr(0, 2), "1\n");
    EXPECT_EQ(TempFolderCount(), 0u);
}

TEST_F(WebStreamCacheTest, DirectoryNamesCannotLeaveTheEntryFolder)
{
    // Besides paths that lead out of the folder or into a subfolder, this covers the two names the
    // cache uses for its own files and a line break, which would split one name into two lines of
    // the info file.
    const char* const names[] = {"../escaped", "sub/file", "..", "__info", "__lock", "line\nbreak"};
    for (const char* name : names)
    {
        WebStreamBuilder builder;
        builder.files = {{name, "payload"}};
        EXPECT_STREQ(StreamIntoCache(builder, 1), CompressedFileStream::kDirectoryError) << name;
    }
    // The places "../escaped" would reach from a folder inside Temp and from one directly below
    // the cache root.
    EXPECT_FALSE(fs::exists(fs::path(m_Cache.Path()) / "Temp" / "escaped"));
    EXPECT_FALSE(fs::exists(fs::path(m_Cache.Path()) / "escaped"));
    EXPECT_TRUE(GetCachingManager().GetEntryFolder(kURL, false).empty());
    EXPECT_EQ(TempFolderCount(), 0u);
}
