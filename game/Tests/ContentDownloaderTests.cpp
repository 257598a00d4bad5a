// The content downloader against a loopback server, at the address of its player setting:
// nothing asked for while the network is unreachable at start or before five seconds into the
// level, exactly one download after that, a served asset bundle's main asset placed in the
// scene, and nothing placed, with one line in the log, when the download fails, is cut short or
// holds no asset bundle; a bundle damaged inside is refused as far as it is damaged, with one
// line, and the tank plays on; without an address nothing is fetched and nothing logged.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "Platform/Host/HostDevice.h"
#include "Platform/Host/Tests/LoopbackServer.h"
#include "Platform/Host/URLConnection.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Tests/WebStreamTestSupport.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "game/Tests/GameScriptFixture.h"

namespace
{
class ContentDownloaderTest : public GameScriptFixture
{
protected:
    void SetUp() override
    {
        GameScriptFixture::SetUp();
        server.GetServer().Get("/content", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("no asset bundle in here", "application/octet-stream");
        });
        server.GetServer().Get("/bundle", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(m_Bundle, "application/octet-stream");
        });
        // Announces the whole bundle, sends half of it and drops the connection.
        server.GetServer().Get("/cut", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(m_Bundle.size(), "application/octet-stream",
                                          [this](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset > 0)
                                                  return false;
                                              sink.write(m_Bundle.data(), m_Bundle.size() / 2);
                                              return true;
                                          });
        });
        ASSERT_TRUE(server.Start());
        m_SavedDevice = GetHostDevice();
        GetHostDevice().reachabilityReadable = true;
        // Downloaded bundles register their files with the persistent manager, as in the player.
        if (GetPersistentManagerIfExists() == nullptr)
            m_Manager = std::make_unique<PathNamePersistentManager>(2);
    }

    void TearDown() override
    {
        GetHostDevice() = m_SavedDevice;
        GameScriptFixture::TearDown();
        m_Manager.reset();
    }

    void SetReachable(bool reachable) { GetHostDevice().reachabilityFlags = reachable ? HostDevice::kReachable : 0; }

    // Frames with the URL connections pumped, as the player loop runs them.
    void DownloadFrames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            URLConnection::PumpAll();
            URLConnection::WaitForActivity(2);
            Frame();
        }
    }

    std::string Address(const char* path) { return server.Url(path); }

    // A web stream holding one bundle file: the bundle at local ID 1, whose main asset is a
    // game object "Downloaded Shell" with its transform and a child "Pearl" (local IDs 4 and
    // 5), written by the engine's own writer. A damaged bundle's shell lists its own transform
    // as its child instead of the pearl's.
    void MakeBundle(bool damaged = false)
    {
        auto* bundle =
            static_cast<AssetBundle*>(Object::Produce(ClassID::AssetBundle, 0, nullptr, kCreateObjectDefault));
        GameObject* shell = CreateGameObject("Downloaded Shell", {"Transform"});
        GameObject* pearl = CreateGameObject("Pearl", {"Transform"});
        auto& shellTransform = static_cast<Transform&>(shell->GetComponentAtIndex(0));
        auto& pearlTransform = static_cast<Transform&>(pearl->GetComponentAtIndex(0));
        ASSERT_TRUE(pearlTransform.SetParent(&shellTransform, false));
        bundle->GetMainAsset().asset = PPtr<Object>(shell);
        const std::string path =
            (std::filesystem::temp_directory_path() / ("downloaded-" + std::to_string(getpid()) + ".assets")).string();
        ASSERT_TRUE(GetPersistentManager().WriteFile(
            path, {{bundle, 1}, {shell, 2}, {&shellTransform, 3}, {pearl, 4}, {&pearlTransform, 5}}));
        std::string file = ReadTestFile(path);
        std::filesystem::remove(path);
        // The shell's children (one, local ID 5 of this file) and its father (none).
        if (damaged)
        {
            ASSERT_TRUE(PatchInt32Run(file, {1, 0, 5, 0, 0}, {1, 0, 3, 0, 0}));
        }
        // The pearl first: it leaves the shell's transform while that is still there.
        DestroyGameObjectWithComponents(pearl);
        DestroyGameObjectWithComponents(shell);
        DestroyObjectNow(bundle);
        WebStreamBuilder builder;
        builder.files = {{"CustomAssetBundle-extra", file}};
        m_Bundle = builder.Build();
    }

    LoopbackServer server;

private:
    HostDevice m_SavedDevice;
    std::unique_ptr<PathNamePersistentManager> m_Manager;
    std::string m_Bundle;
};
} // namespace

TEST_F(ContentDownloaderTest, NothingIsAskedForWhileTheNetworkWasUnreachableAtStart)
{
    SetReachable(false);
    Probe("DownloadProbes", "Place", Address("/content"));
    DownloadFrames(2);
    SetReachable(true);
    DownloadFrames(7 * 30);
    EXPECT_EQ(server.GetRequestCount(), 0);
    EXPECT_EQ(Probe("DownloadProbes", "State"), "0 0 0");
}

TEST_F(ContentDownloaderTest, OneDownloadStartsFiveSecondsIntoTheLevelAndPlacesNoNonBundle)
{
    SetReachable(true);
    Probe("DownloadProbes", "Place", Address("/content"));
    DownloadFrames(4 * 30);
    EXPECT_EQ(server.GetRequestCount(), 0);
    EXPECT_EQ(Probe("DownloadProbes", "State"), "1 0 0");
    DownloadFrames(3 * 30);
    EXPECT_EQ(server.GetRequestCount(), 1);
    EXPECT_EQ(Probe("DownloadProbes", "State"), "1 1 0");
}

TEST_F(ContentDownloaderTest, AServedBundlesMainAssetIsPlacedInTheScene)
{
    MakeBundle();
    SetReachable(true);
    Probe("DownloadProbes", "Place", Address("/bundle"));
    TestLogRecorder log;
    DownloadFrames(7 * 30);
    EXPECT_EQ(server.GetRequestCount(), 1);
    EXPECT_EQ(Probe("DownloadProbes", "Named", "Downloaded Shell(Clone)"), "1");
    EXPECT_EQ(log.CountContaining("extra content"), 0u);
}

// Until a player sets an address the downloader has none: it starts and ends at once, asking
// nothing of the network and logging nothing.
TEST_F(ContentDownloaderTest, WithoutAnAddressNothingIsFetchedOrLogged)
{
    SetReachable(true);
    Probe("DownloadProbes", "PlaceWithoutAddress");
    TestLogRecorder log;
    DownloadFrames(7 * 30);
    EXPECT_EQ(Probe("DownloadProbes", "State"), "1 1 0");
    EXPECT_EQ(server.GetRequestCount(), 0);
    EXPECT_TRUE(log.GetMessages().empty()) << testing::PrintToString(log.GetMessages());
}

// A missing address, a bundle cut short and data that is no bundle each place nothing and
// leave one line in the log: the download's error, or the bundle getter's refusal.
TEST_F(ContentDownloaderTest, AFailedDownloadEndsWithoutPlacingAnything)
{
    MakeBundle();
    const struct
    {
        const char* path;
        const char* logged;
    } cases[] = {
        {"/missing", "The tank's extra content did not download from "},
        {"/cut", "The tank's extra content did not download from "},
        {"/content", "Failed to load asset bundle"},
    };
    SetReachable(true);
    for (const auto& failing : cases)
    {
        Probe("DownloadProbes", "Place", Address(failing.path));
        TestLogRecorder log;
        DownloadFrames(7 * 30);
        EXPECT_EQ(Probe("DownloadProbes", "State"), "1 1 0") << failing.path;
        EXPECT_EQ(Probe("DownloadProbes", "Named", "Downloaded Shell(Clone)"), "0") << failing.path;
        EXPECT_EQ(log.GetMessages().size(), 1u) << failing.path << ": " << testing::PrintToString(log.GetMessages());
        EXPECT_EQ(log.CountContaining(failing.logged), 1u) << failing.path;
        Probe("DownloadProbes", "Remove");
    }
}

TEST_F(ContentDownloaderTest, ADamagedBundleIsRefusedWithOneLineAndTheTankPlaysOn)
{
    MakeBundle(true);
    SetReachable(true);
    Probe("DownloadProbes", "Place", Address("/bundle"));
    TestLogRecorder log;
    DownloadFrames(7 * 30);
    EXPECT_EQ(server.GetRequestCount(), 1);
    EXPECT_EQ(log.GetMessages().size(), 1u) << testing::PrintToString(log.GetMessages());
    EXPECT_EQ(log.CountContaining("refuses its child"), 1u) << testing::PrintToString(log.GetMessages());
    // What agrees is placed: the shell, without the child its damaged list lost.
    EXPECT_EQ(Probe("DownloadProbes", "Named", "Downloaded Shell(Clone)"), "1");
    EXPECT_EQ(Probe("DownloadProbes", "Named", "Pearl"), "0");
    DownloadFrames(30);
}
