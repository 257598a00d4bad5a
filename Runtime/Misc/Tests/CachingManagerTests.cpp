// The download cache: expiration, listing and cleaning of caches and temporary folders, and
// opening cached entries as asset bundles through the preload manager.
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AsyncCachedVorixWebStream.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/Tests/WebStreamTestSupport.h"
#include "Runtime/Serialize/DataFolderWriter/DataFolderWriter.h"
#include "Runtime/Serialize/File.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/Tests/FileTestClasses.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr const char* kURL = "http://example.com/tank/fish.vorix3d";
constexpr const char* kBundleFile = "CustomAssetBundle-fish";

// The caching manager is shared between tests, so set-up gives it a fresh root folder, the default
// cache name and the default space limit. Start comes last because it already looks through the
// root and removes expired caches.
class CachingManagerTest : public PersistentManagerTest
{
protected:
    void SetUp() override
    {
        PersistentManagerTest::SetUp();
        SetCacheRootFolder(m_Cache.Path());
        GetCachingManager().SetCurrentCacheName(CachingManager::kDefaultCacheName);
        GetCachingManager().SetMaximumSpace(CachingManager::kDefaultMaximumSpace);
        GetCachingManager().Start();
    }
    void TearDown() override
    {
        // The cache requests ran on the preload manager's thread; the next test starts anew.
        DestroyPreloadManager();
        SetCacheRootFolder("");
        PersistentManagerTest::TearDown();
    }

    std::string Root(const std::string& relative) const { return m_Cache / relative; }
    void MakeFile(const std::string& relative, const std::string& bytes) const
    {
        fs::create_directories(fs::path(Root(relative)).parent_path());
        WriteTestFile(Root(relative), bytes);
    }
    // The entry folder of kURL in the current cache, made empty.
    std::string MakeEntry() const
    {
        const std::string entry = GetCachingManager().GetEntryFolder(kURL, true);
        // Files of an existing folder stay in place here, so a test that makes the entry
        // repeatedly deletes the Default folder first.
        fs::create_directories(entry);
        return entry;
    }

    // Runs a cache request on the loading thread and waits for its main-thread step.
    AsyncCachedVorixWebStream* RunRequest(int version)
    {
        // The caller has to release the returned request. The checks for completion and full
        // progress hold for failed and refused requests as well.
        AsyncCachedVorixWebStream* request = QueueCachedWebStreamLoad(kURL, version);
        GetPreloadManager().WaitForAllOperations();
        EXPECT_TRUE(request->IsDone());
        EXPECT_FLOAT_EQ(request->GetProgress(), 1.0F);
        return request;
    }

    TemporaryFolder m_Cache;
};

std::string SerializedAssetFile(int32_t value, const std::string& name)
{
    RawFileBuilder raw;
    raw.AddObject(1, FileTestClassID::Asset, AssetBytes(value, name, {0, 0}));
    const std::vector<uint8_t> bytes = raw.Build();
    // The iterator pair keeps zero bytes of the binary file, where a conversion from a C string
    // would stop at the first one.
    return std::string(bytes.begin(), bytes.end());
}
} // namespace

TEST_F(CachingManagerTest, ExpirationDelayIsClampedAndWrittenToTheCacheIndex)
{
    TestLogRecorder log;
    const int before = static_cast<int>(std::time(nullptr));
    // A delay above the limit is reduced and not rejected: the call still answers true, logs one
    // message and keeps 12960000 seconds, which is 150 days.
    EXPECT_TRUE(GetCachingManager().SetExpirationDelay(CachingManager::kMaxExpirationDelay + 1));
    EXPECT_EQ(GetCachingManager().GetExpirationDelay(), 12960000);
    EXPECT_EQ(log.CountContaining("Cache expiration may not be higher then 12960000"), 1u);

    const std::string index = ReadTestFile(Root("Default/__info"));
    ASSERT_FALSE(index.empty());
    EXPECT_EQ(index.back(), '\n');
    // The index begins with the absolute expiry time, and stol stops at the line break. The clock
    // was read before the call, so the lower bound is strict, while the upper one allows five
    // seconds for a slow run.
    const long expiration = std::stol(index);
    EXPECT_GE(expiration, before + 12960000);
    EXPECT_LE(expiration, before + 12960000 + 5);

    EXPECT_TRUE(GetCachingManager().SetExpirationDelay(60));
    EXPECT_EQ(log.CountContaining("Cache expiration"), 1u);
    EXPECT_EQ(GetCachingManager().GetExpirationDelay(), 60);
}

TEST_F(CachingManagerTest, ExpiredCachesAreRemovedWhenListedOrAtStart)
{
    const int now = static_cast<int>(std::time(nullptr));
    // Expiry times are seconds since 1970, so 100 is long past.
    MakeFile("Old/__info", "100\n");
    MakeFile("Old/entry/data", "x");
    MakeFile("Fresh/__info", std::to_string(now + 1000) + "\n");
    MakeFile("Fresh/entry/data", std::string(123, 'y'));
    MakeFile("NoInfo/entry/data", "z");
    // The temporary folder shares the root with the caches but must not be listed as one, so two
    // caches remain below.
    MakeFile("Temp/0123/__info", "1\n");

    std::vector<CacheIndex> caches;
    GetCachingManager().GetIndex(caches, true);
    EXPECT_FALSE(fs::exists(Root("Old")));
    ASSERT_EQ(caches.size(), 2u);
    EXPECT_EQ(caches[0].name, "Fresh");
    EXPECT_EQ(caches[0].expirationTime, now + 1000);
    // The size includes the __info file: 123 data bytes, ten digits of time and a line break make
    // 134.
    EXPECT_EQ(caches[0].bytesUsed, static_cast<int>(123 + std::to_string(now + 1000).size() + 1));
    EXPECT_EQ(caches[1].name, "NoInfo");
    // Without an __info file there is no expiry time to read, and INT_MAX keeps the cache from
    // counting as expired.
    EXPECT_EQ(caches[1].expirationTime, INT_MAX);

    // Made after the listing, so its removal has to come from Start.
    MakeFile("Stale/__info", "5\n");
    GetCachingManager().Start();
    EXPECT_FALSE(fs::exists(Root("Stale")));
    EXPECT_TRUE(fs::exists(Root("Fresh/entry/data")));
    EXPECT_TRUE(GetCachingManager().GetEnabled());
}

TEST_F(CachingManagerTest, TemporaryFoldersInUseSurviveCleaning)
{
    // A held lock on the __lock file protects a temporary folder, not the mere presence of that
    // file. "held" is locked below, "unheld" has the file without a lock, and "nolock" has no such
    // file.
    MakeFile("Temp/held/__lock", "");
    MakeFile("Temp/held/part", "1");
    MakeFile("Temp/unheld/__lock", "");
    MakeFile("Temp/nolock/part", "2");
    File lock;
    ASSERT_TRUE(lock.Open(Root("Temp/held/__lock"), File::kWritePermission));
    ASSERT_TRUE(LockFile(lock, kFileLockExclusive, false));

    GetCachingManager().CleanTempFolders();
    EXPECT_TRUE(fs::exists(Root("Temp/held/part")));
    EXPECT_FALSE(fs::exists(Root("Temp/unheld")));
    EXPECT_FALSE(fs::exists(Root("Temp/nolock")));
}

TEST_F(CachingManagerTest, CleanCacheRefusesFoldersInUseAndNamesOutsideTheRoot)
{
    // The lock file stands beside the entry and carries its name, while in a temporary folder it
    // lies inside. One locked entry is enough to keep the whole cache from being deleted.
    MakeFile("Busy/entry__lock", "");
    File lock;
    ASSERT_TRUE(lock.Open(Root("Busy/entry__lock"), File::kWritePermission));
    ASSERT_TRUE(LockFile(lock, kFileLockExclusive, false));
    TestLogRecorder log;
    EXPECT_FALSE(GetCachingManager().CleanCache("Busy"));
    EXPECT_EQ(log.CountContaining("Cannot delete cache folder, because it is in use."), 1u);
    EXPECT_TRUE(fs::exists(Root("Busy")));

    // None of these may reach the delete. "." is the root itself, "a/../.." goes one folder down
    // and two up and so ends above the root, and "Temp" lies inside the root but is not a cache.
    for (const char* name : {"..", ".", "", "a/../..", "Temp"})
        EXPECT_FALSE(GetCachingManager().CleanCache(name)) << name;
    EXPECT_TRUE(fs::exists(m_Cache.Path()));

    MakeFile("Default/entry/data", "abc");
    // The file was written without the manager, so its three bytes are added to the count by hand.
    // Cleaning has to bring the count back to zero.
    GetCachingManager().AddSpaceUsed(3);
    EXPECT_TRUE(GetCachingManager().CleanCache("Default"));
    EXPECT_FALSE(fs::exists(Root("Default")));
    EXPECT_EQ(GetCachingManager().GetSpaceUsed(), 0);
}

TEST(CachingManagerNames, EntryFoldersAreNamedByTheDigestOfTheURL)
{
    EXPECT_EQ(CachingManager::EntryNameOfURL(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(CachingManager::EntryNameOfURL("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Two blocks of input.
    EXPECT_EQ(CachingManager::EntryNameOfURL("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // The digest consists of hexadecimal digits, so slashes and ".." in a URL cannot lead out of
    // the cache folder.
    EXPECT_EQ(CachingManager::EntryNameOfURL("http://a/../../etc").find('/'), std::string::npos);
}

TEST_F(CachingManagerTest, CacheRequestsReportWhyNoBundleCameOut)
{
    struct Case
    {
        const char* what;
        // Null means no entry folder, an empty text means an entry folder without an __info file,
        // and other text is the content of that file.
        const char* info;
        int version;
        std::string message;
    };
    // A good __info has the version on its first line and the file name on its second. The format
    // and file cases ask for the stored version 3, so the version check cannot be what stops them.
    // The outdated case asks for 4, and that is reported although its second line is empty.
    const Case cases[] = {
        {"no entry", nullptr, 1, std::string("Cannot find cache folder for ") + kURL},
        {"no info", "", 1, "Cannot read __info file."},
        {"only the version line", "3\n", 3, "__info format wrong."},
        {"other version", "3\n\nCustomAssetBundle-fish\n", 4, "Cached version outdated."},
        {"file missing", "3\nCustomAssetBundle-fish\n", 3, "Cannot load cached AssetBundle."},
        {"name outside the entry", "3\n../mainData\n", 3, "__info format wrong."},
    };
    for (const Case& item : cases)
    {
        // An entry left by the previous case would give this one an __info file it should not
        // have.
        DeleteFileOrDirectory(Root("Default"));
        if (item.info != nullptr)
        {
            const std::string entry = MakeEntry();
            if (item.info[0] != '\0')
                WriteTestFile(entry + "/__info", item.info);
        }
        AsyncCachedVorixWebStream* request = RunRequest(item.version);
        EXPECT_EQ(request->GetMessage(), item.message) << item.what;
        EXPECT_EQ(request->GetBundleInstanceID(), 0) << item.what;
        EXPECT_FALSE(request->IsRefused()) << item.what;
        request->Release();
    }
}

TEST_F(CachingManagerTest, AnEntryWhoseFileIsAlreadyLoadedIsRefused)
{
    const std::string entry = MakeEntry();
    const std::string file = SerializedAssetFile(2, "cached");
    WriteTestFile(entry + "/__info", std::string("1\n") + kBundleFile + "\n");
    WriteTestFile(entry + "/" + kBundleFile, file);
    WriteTestFile(DataPath("loaded"), file);
    // The persistent manager now holds a file of this name from another path, so the name alone
    // makes the clash. The cache entry itself is complete and is requested in its own version.
    ASSERT_TRUE(Manager().LoadStream(kBundleFile, DataPath("loaded")));

    AsyncCachedVorixWebStream* request = RunRequest(1);
    EXPECT_TRUE(request->IsRefused());
    EXPECT_EQ(request->GetMessage(), AsyncCachedVorixWebStream::kRefusedMessage);
    EXPECT_EQ(request->GetBundleInstanceID(), 0);
    request->Release();
    Manager().UnloadStream(kBundleFile);
}

// Goes the whole way: writes a bundle file, packs it into a web stream, downloads that into the
// cache under version 6, restarts the manager and opens the entry by the same URL and version.
TEST_F(CachingManagerTest, ADownloadedStreamOpensFromTheCacheAsItsAssetBundle)
{
    // A bundle file as the data builder writes it: the bundle at local ID 1, one asset.
    {
        DataFolderWriter writer;
        AssetBundle* bundle = writer.Create<AssetBundle>(kBundleFile, 1);
        FileTestAsset* asset = NewFileTestObject<FileTestAsset>();
        asset->m_Value = 42;
        ASSERT_EQ(writer.Add(kBundleFile, *asset, 2), 2);
        AssetBundle::AssetInfo info;
        info.asset = PPtr<Object>(asset);
        bundle->GetContainer().emplace("fish", info);
        ASSERT_TRUE(writer.Write());
    }
    WebStreamBuilder builder;
    // The random name of 200 KB makes the stream longer than one piece of 50000 bytes, so it
    // arrives in several steps.
    builder.files = {{kBundleFile, ReadTestFile(DataPath(kBundleFile))},
                     {"sharedassets1.assets", SerializedAssetFile(5, RandomBytes(200 * 1024, 7))}};
    builder.levelFileCounts = {2};
    {
        RetainedWebStream stream(kURL, 6);
        FeedInPieces(*stream, builder.Build(), 50000);
        stream->FinishBlocking();
        ASSERT_EQ(stream->GetError(), nullptr);
    }
    // With the source file gone and the manager restarted, the asset can come only from the cached
    // copy.
    fs::remove(DataPath(kBundleFile));
    RestartManager();

    AsyncCachedVorixWebStream* request = RunRequest(6);
    EXPECT_EQ(request->GetMessage(), "");
    AssetBundle* opened = dynamic_cast<AssetBundle*>(PPtrDereference(request->GetBundleInstanceID()));
    request->Release();
    ASSERT_NE(opened, nullptr);
    // The bundle is the file's own object, read from the cached file.
    EXPECT_EQ(opened->GetInstanceID(), Manager().GetInstanceIDFromPathAndFileID(kBundleFile, 1));
    std::vector<std::string> names;
    ASSERT_TRUE(opened->GetBundleFileNames(names));
    EXPECT_EQ(names, (std::vector<std::string>{kBundleFile, "sharedassets1.assets"}));
    AssetBundle::Range found = opened->FindAssetsByPath("fish");
    // An empty range has equal ends and its first iterator must not be read, so the test stops
    // here if nothing was found.
    ASSERT_NE(found.first, found.second);
    FileTestAsset* asset = dynamic_cast<FileTestAsset*>(found.first->second.asset.Dereference());
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->m_Value, 42);
    DestroyObjectNow(opened);
    Manager().UnloadStream(kBundleFile);
    Manager().UnloadStream("sharedassets1.assets");
}

TEST_F(CachingManagerTest, AnEntryWithoutABundleObjectGetsANewBundleOnTheMainThread)
{
    const std::string entry = MakeEntry();
    // This file holds an asset but no asset bundle object, so there is none to read at local ID 1
    // as in the test above, and the request has to make one.
    WriteTestFile(entry + "/__info", "2\nBuildPlayer-Reef\n");
    WriteTestFile(entry + "/BuildPlayer-Reef", SerializedAssetFile(8, "reef"));

    AsyncCachedVorixWebStream* request = RunRequest(2);
    // Copied before the release, after which the request must not be used.
    const int32_t bundleID = request->GetBundleInstanceID();
    request->Release();
    // Made on the loading thread and given its instance ID by the main-thread step.
    EXPECT_LT(bundleID, 0);
    AssetBundle* bundle = dynamic_cast<AssetBundle*>(PPtrDereference(bundleID));
    ASSERT_NE(bundle, nullptr);
    std::vector<std::string> names;
    ASSERT_TRUE(bundle->GetBundleFileNames(names));
    EXPECT_EQ(names, std::vector<std::string>{"BuildPlayer-Reef"});
    DestroyObjectNow(bundle);
    Manager().UnloadStream("BuildPlayer-Reef");
}
