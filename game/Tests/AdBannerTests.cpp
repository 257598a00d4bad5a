// The ad banner holder over the plug-in layer's stand-in: the banner made at start and
// turned only to the four screen orientations, a holder that removes itself, and one kept
// across scenes that logs the banner's reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Host/HostDevice.h"
#include "Platform/PluginKit/PluginEntryPoints.h"
#include "Platform/PluginKit/PluginLayer.h"
#include "game/Tests/GameScriptFixture.h"

namespace
{
std::vector<std::string>& QueuedMessages()
{
    // The sink is a plain function pointer and can capture nothing, so the queue is a static that
    // outlives each test; SetUp empties it.
    static std::vector<std::string> messages;
    return messages;
}

void QueueMessage(const char* objectName, const char* methodName, const char* argument)
{
    // Messages are only recorded here, as object|method|argument; a test passes such a line to the
    // Deliver probe when it wants the script to receive it.
    QueuedMessages().push_back(std::string(objectName) + "|" + methodName + "|" + argument);
}

class AdBannerTest : public GameScriptFixture
{
protected:
    void SetUp() override
    {
        GameScriptFixture::SetUp();
        // The scripts reach the layer's entry points through the executable's own symbols.
        ASSERT_FALSE(PluginKit::GetEntryPoints().empty());
        layer().Reset();
        layer().SetMessageSink(&QueueMessage);
        QueuedMessages().clear();
        // The host device is shared by the whole process, so its orientation is kept here and put
        // back in TearDown; each test starts from portrait.
        m_SavedOrientation = GetHostDevice().orientation;
        GetHostDevice().orientation = HostDevice::kPortrait;
    }

    void TearDown() override
    {
        GetHostDevice().orientation = m_SavedOrientation;
        // The sink is detached before the layer is reset, so nothing the reset might send reaches
        // the queue.
        layer().SetMessageSink(nullptr);
        layer().Reset();
        GameScriptFixture::TearDown();
    }

    static PluginKit::PluginLayer& layer() { return PluginKit::GetPluginLayer(); }

    void TurnDevice(int32_t orientation)
    {
        GetHostDevice().orientation = orientation;
        // The scripts see the new orientation only when a frame runs, so each turn gets its own.
        Frame();
    }

private:
    int32_t m_SavedOrientation = 0;
};
} // namespace

TEST_F(AdBannerTest, BannerIsMadeAtStartAndTurnsOnlyToScreenOrientations)
{
    Probe("BannerProbes", "Hold", std::string("1 1 0"));
    Frame();
    EXPECT_TRUE(layer().IsAdBannerVisible());
    EXPECT_TRUE(layer().GetAdBannerFlag());

    TurnDevice(HostDevice::kLandscapeRight);
    TurnDevice(HostDevice::kFaceUp);
    TurnDevice(HostDevice::kLandscapeRight);
    // From portrait, the first turn counts 1; face up is ignored and leaves landscape right in
    // place, so the third turn changes nothing and the count stays 1.
    EXPECT_EQ(layer().GetAdBannerRotationCount(), 1);
    EXPECT_EQ(layer().GetAdBannerOrientation(), HostDevice::kLandscapeRight);
    EXPECT_EQ(Probe("BannerProbes", "HolderAlive"), "1");
}

TEST_F(AdBannerTest, HolderWithNothingToDoGoesAndTheBannerStays)
{
    Probe("BannerProbes", "Hold", std::string("0 0 0"));
    Frames(2);
    EXPECT_EQ(Probe("BannerProbes", "HolderAlive"), "0");
    EXPECT_TRUE(layer().IsAdBannerVisible());
    EXPECT_FALSE(layer().GetAdBannerFlag());
}

TEST_F(AdBannerTest, HolderKeptAcrossScenesLogsTheBannerReports)
{
    Probe("BannerProbes", "Hold", std::string("1 0 1"));
    Frame();
    // This must be an ASSERT, since element 0 is read below.
    ASSERT_EQ(QueuedMessages().size(), 1u);
    // The recorder has to exist before the delivery to catch the line it logs.
    TestLogRecorder logged(TestLogRecorder::kMainThreadOnly);
    Probe("BannerProbes", "Deliver", QueuedMessages()[0]);
    EXPECT_TRUE(logged.HasMessage("Ad banner shown: True"));
    EXPECT_EQ(Probe("BannerProbes", "HolderAlive"), "1");
}
