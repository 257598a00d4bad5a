// The content downloader against a loopback server: nothing asked for while the network is
// unreachable at start or before five seconds into the level, exactly one download after
// that, and nothing placed when the download fails or holds no asset bundle.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Host/HostDevice.h"
#include "Platform/Host/Tests/LoopbackServer.h"
#include "Platform/Host/URLConnection.h"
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
        ASSERT_TRUE(server.Start());
        m_SavedDevice = GetHostDevice();
        GetHostDevice().reachabilityReadable = true;
    }

    void TearDown() override
    {
        GetHostDevice() = m_SavedDevice;
        GameScriptFixture::TearDown();
    }

    void SetReachable(bool reachable)
    {
        GetHostDevice().reachabilityFlags = reachable ? HostDevice::kReachable : 0;
    }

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

    LoopbackServer server;

private:
    HostDevice m_SavedDevice;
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

TEST_F(ContentDownloaderTest, AFailedDownloadEndsWithoutPlacingAnything)
{
    SetReachable(true);
    Probe("DownloadProbes", "Place", Address("/missing"));
    DownloadFrames(7 * 30);
    EXPECT_EQ(Probe("DownloadProbes", "State"), "1 1 0");
}
