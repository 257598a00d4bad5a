// Asset bundles opened from downloaded web streams held in memory: the bundle object of the
// first file, a bundle made for a level stream, and the refusals with their messages.
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AssetBundleUtility.h"
#include "Runtime/Misc/Tests/WebStreamTestSupport.h"
#include "Runtime/Serialize/Tests/FileTestClasses.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Builds small data files through the persistent manager, packs their bytes into an in-memory web
// stream and opens that stream as an asset bundle. The tests then follow the ties between bundle,
// stream and the files registered with the manager: who keeps whom alive, and what closes when the
// bundle is unloaded or destroyed. Writing a file restarts the manager, so a test makes its files
// before it opens a bundle. The URL is passed along and reappears in the expected messages.
constexpr const char* kURL = "http://127.0.0.1/reef.vorix3d";

class AssetBundleFromStreamTest : public PersistentManagerTest
{
protected:
    void TearDown() override
    {
        // A test that stops at a failed assertion may leave these files registered; they are
        // closed by name before the base fixture takes its own state down.
        for (const char* name : {"CustomAssetBundle-reef", "sharedassets1.assets", "BuildPlayer-Reef"})
            Manager().UnloadStream(name);
        PersistentManagerTest::TearDown();
    }

    // The bytes of a data file holding the objects at the local IDs 1, 2, ...
    std::string FileBytes(const std::vector<Object*>& objects)
    {
        std::vector<std::pair<Object*, int32_t>> listed;
        // The ID is the list size before the insertion plus 1, so the first object gets 1 and the
        // second 2.
        for (Object* object : objects)
            listed.emplace_back(object, static_cast<int32_t>(listed.size()) + 1);
        EXPECT_TRUE(Manager().WriteFile("written.assets", listed));
        const std::string bytes = ReadTestFile(DataPath("written.assets"));
        // The originals go once their bytes are read, so what a test finds later was loaded from
        // the stream and is not a leftover.
        for (Object* object : objects)
            DestroyObjectNow(object);
        RestartManager();
        return bytes;
    }

    // A bundle file: the bundle at local ID 1 naming the asset at 2 under "Assets/Fish".
    std::string BundleFile()
    {
        auto* bundle =
            static_cast<AssetBundle*>(Object::Produce(ClassID::AssetBundle, 0, nullptr, kCreateObjectDefault));
        FileTestAsset* fish = NewFileTestObject<FileTestAsset>();
        fish->m_Name = "fish";
        // The key is in lower case, while the first test looks for "Assets/Fish": the lookup has
        // to match across case.
        bundle->GetContainer().emplace("assets/fish", AssetBundle::AssetInfo{0, 0, PPtr<Object>(fish)});
        // The order fixes the local IDs: the bundle must come first to be found at 1.
        return FileBytes({bundle, fish});
    }

    std::string AssetFile(const char* name)
    {
        FileTestAsset* asset = NewFileTestObject<FileTestAsset>();
        asset->m_Name = name;
        return FileBytes({asset});
    }

    // A stream of the files, fed whole and decompressed.
    static void Download(VorixWebStream& stream, const std::vector<WebStreamTestFile>& files)
    {
        WebStreamBuilder builder;
        builder.files = files;
        FeedInPieces(stream, builder.Build(), 50000);
        stream.FinishBlocking();
        // A fatal assertion in a helper leaves the helper only; the calling test runs on and meets
        // the failure again when it opens the stream.
        ASSERT_EQ(stream.GetError(), nullptr);
    }
};
} // namespace

TEST_F(AssetBundleFromStreamTest, TheFirstFilesBundleOpensOnceAndHoldsTheStream)
{
    const std::string bundleFile = BundleFile();
    const std::string sharedFile = AssetFile("rock");
    RetainedWebStream stream(nullptr, 0);
    Download(*stream, {{"CustomAssetBundle-reef", bundleFile}, {"sharedassets1.assets", sharedFile}});

    // Started after the download, so the check for an empty log covers the two openings and the
    // loads between them.
    TestLogRecorder log;
    AssetBundle* bundle = OpenAssetBundleFromWebStream(&*stream, kURL);
    ASSERT_NE(bundle, nullptr);
    // The bundle is the object stored in the first file, not one made for the stream.
    EXPECT_EQ(bundle->GetInstanceID(), Manager().GetInstanceIDFromPathAndFileID("CustomAssetBundle-reef", 1));
    EXPECT_EQ(stream->GetBundleInstanceID(), bundle->GetInstanceID());
    EXPECT_EQ(bundle->GetWebStream(), &*stream);
    const AssetBundle::Range fish = bundle->FindAssetsByPath("Assets/Fish");
    // Fatal, because the next step dereferences the start of the range.
    ASSERT_NE(fish.first, fish.second);
    auto* asset = dynamic_cast<FileTestAsset*>(fish.first->second.asset.Dereference());
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->m_Name, "fish");
    // Opening the bundle registered the stream's second file as well, though the test never opened
    // it by itself.
    EXPECT_NE(LoadFileObject("sharedassets1.assets", 1), nullptr);
    // Asking again gives the same bundle and registers nothing twice.
    EXPECT_EQ(OpenAssetBundleFromWebStream(&*stream, kURL), bundle);
    EXPECT_TRUE(log.GetMessages().empty());
    DestroyObjectNow(bundle);
}

TEST_F(AssetBundleFromStreamTest, ALevelStreamGetsABundleMadeForIt)
{
    RetainedWebStream stream(nullptr, 0);
    Download(*stream, {{"BuildPlayer-Reef", AssetFile("level")}});
    AssetBundle* bundle = OpenAssetBundleFromWebStream(&*stream, kURL);
    ASSERT_NE(bundle, nullptr);
    // The file holds a plain test asset and no bundle; the negative ID tells a bundle made at run
    // time from one read from a file.
    EXPECT_LT(bundle->GetInstanceID(), 0);
    EXPECT_EQ(bundle->GetWebStream(), &*stream);
    EXPECT_EQ(stream->GetBundleInstanceID(), bundle->GetInstanceID());
    Manager().Lock();
    EXPECT_TRUE(Manager().IsStreamLoaded("BuildPlayer-Reef"));
    Manager().Unlock();
    DestroyObjectNow(bundle);
}

TEST_F(AssetBundleFromStreamTest, StreamsThatAreNoBundleOrClashAreRefusedWithTheirMessage)
{
    // Every file is written first: writing one starts a fresh persistent manager.
    const std::string bundleFile = BundleFile();
    const std::string sharedFile = AssetFile("rock");
    RetainedWebStream first(nullptr, 0);
    Download(*first, {{"CustomAssetBundle-reef", bundleFile}});
    // Stays open through all the cases below, which is what makes the second download of the same
    // file clash.
    AssetBundle* opened = OpenAssetBundleFromWebStream(&*first, kURL);
    ASSERT_NE(opened, nullptr);

    RetainedWebStream again(nullptr, 0);
    Download(*again, {{"CustomAssetBundle-reef", bundleFile}});
    // A readable data file, but the object in it is a test asset and not a bundle.
    RetainedWebStream shared(nullptr, 0);
    Download(*shared, {{"sharedassets1.assets", sharedFile}});
    RetainedWebStream garbage(nullptr, 0);
    // The text travels as an ordinary stream entry, so the download itself reports no error and
    // the refusal comes from the opening.
    Download(*garbage, {{"CustomAssetBundle-junk", "not a serialized file at all, just text"}});
    struct Case
    {
        VorixWebStream* stream;
        std::string message;
    };
    const Case cases[] = {
        {nullptr, "Failed to load asset bundle"},
        {&*again, std::string("The asset bundle '") + kURL +
                      "' can't be loaded because another asset bundle with the same files are already loaded"},
        {&*shared, "The vorix3d file is not a valid asset bundle."},
        {&*garbage, std::string("The asset bundle '") + kURL +
                        "' can't be loaded because it was not built with the right version or build target."},
    };
    for (const Case& c : cases)
    {
        // A fresh recorder for each case, so the count of one cannot include a message of an
        // earlier case.
        TestLogRecorder log;
        EXPECT_EQ(OpenAssetBundleFromWebStream(c.stream, kURL), nullptr) << c.message;
        EXPECT_EQ(log.CountContaining(c.message), 1u) << c.message;
    }
    // TearDown does not list this name, so it is unloaded here.
    Manager().UnloadStream("CustomAssetBundle-junk");
    DestroyObjectNow(opened);
}

TEST_F(AssetBundleFromStreamTest, UnloadingAStreamBundleClosesTheFilesOfItsStream)
{
    const std::string bundleFile = BundleFile();
    const std::string sharedFile = AssetFile("rock");
    // Both passes use the same file names, so the second opens only if the first released them.
    for (bool unloadAll : {false, true})
    {
        RetainedWebStream stream(nullptr, 0);
        Download(*stream, {{"CustomAssetBundle-reef", bundleFile}, {"sharedassets1.assets", sharedFile}});
        AssetBundle* bundle = OpenAssetBundleFromWebStream(&*stream, kURL);
        ASSERT_NE(bundle, nullptr);
        Object* rock = LoadFileObject("sharedassets1.assets", 1);
        ASSERT_NE(rock, nullptr);
        // The IDs are kept because the objects may be gone after the unload, when their pointers
        // must not be used.
        const int32_t rockID = rock->GetInstanceID();
        const int32_t bundleID = bundle->GetInstanceID();

        TestLogRecorder log;
        AssetBundle::Unload(*bundle, unloadAll);
        EXPECT_EQ(log.CountContaining("already been unloaded"), 0u);
        EXPECT_EQ(InstanceIDToObject(bundleID), nullptr);
        // With false the loaded rock outlives its bundle; with true it goes too. The files are
        // closed either way.
        EXPECT_EQ(InstanceIDToObject(rockID) != nullptr, !unloadAll) << unloadAll;
        Manager().Lock();
        EXPECT_FALSE(Manager().IsStreamLoaded("CustomAssetBundle-reef"));
        EXPECT_FALSE(Manager().IsStreamLoaded("sharedassets1.assets"));
        Manager().Unlock();
        // Removes the rock that the false pass left, so that the next pass starts without it.
        DestroyObjectNow(InstanceIDToObject(rockID));
    }
}

TEST_F(AssetBundleFromStreamTest, DestroyingABundleAfterItsDownloadWentClosesItsFiles)
{
    const std::string bundleFile = BundleFile();
    const std::string sharedFile = AssetFile("rock");
    const std::vector<WebStreamTestFile> files = {{"CustomAssetBundle-reef", bundleFile},
                                                  {"sharedassets1.assets", sharedFile}};
    // Declared outside the block so that it outlives the local handle on the stream.
    AssetBundle* bundle = nullptr;
    {
        RetainedWebStream stream(nullptr, 0);
        Download(*stream, files);
        bundle = OpenAssetBundleFromWebStream(&*stream, kURL);
        ASSERT_NE(bundle, nullptr);
    }
    // Loading still works after the handle has gone, since the bundle keeps the stream's data.
    Object* rock = LoadFileObject("sharedassets1.assets", 1);
    ASSERT_NE(rock, nullptr);
    const int32_t rockID = rock->GetInstanceID();
    // The bundle holds the last reference on the stream: its blocks go with it, and so must
    // the readers over them.
    DestroyObjectNow(bundle);
    Manager().Lock();
    EXPECT_FALSE(Manager().IsStreamLoaded("CustomAssetBundle-reef"));
    EXPECT_FALSE(Manager().IsStreamLoaded("sharedassets1.assets"));
    Manager().Unlock();
    // Destroying the bundle closes the files but leaves objects already loaded from them.
    EXPECT_NE(InstanceIDToObject(rockID), nullptr);

    // The same bundle downloads and opens again.
    RetainedWebStream again(nullptr, 0);
    Download(*again, files);
    TestLogRecorder log;
    AssetBundle* reopened = OpenAssetBundleFromWebStream(&*again, kURL);
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(log.GetMessages().empty());
    Object* second = LoadFileObject("sharedassets1.assets", 1);
    ASSERT_NE(second, nullptr);
    // The first rock is still loaded under its old ID, so the rock from the new download must get
    // another.
    EXPECT_NE(second->GetInstanceID(), rockID);
    DestroyObjectNow(reopened);
    DestroyObjectNow(InstanceIDToObject(rockID));
}
