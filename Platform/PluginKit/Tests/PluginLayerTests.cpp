// The plug-in layer's stand-in: requests kept through the C entry points, banner rotation
// limits, and the banner's visibility reports to the listener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/PluginKit/PluginEntryPoints.h"
#include "Platform/PluginKit/PluginLayer.h"

namespace
{
// Drives the layer mostly through its C entry points and checks the result through its getters and
// two recording sinks. Script messages and log notes land in the same static list, in the order
// they were sent, so comparing the whole list also proves that nothing else was sent. The fixture
// empties the list and resets the shared layer before each test, then detaches the sinks
// afterwards.
std::vector<std::string>& SentMessages()
{
    static std::vector<std::string> messages;
    return messages;
}

void RecordMessage(const char* objectName, const char* methodName, const char* argument)
{
    SentMessages().push_back(std::string(objectName) + "." + methodName + "(" + argument + ")");
}

void RecordNote(const std::string& note)
{
    SentMessages().push_back(note);
}

class PluginLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SentMessages().clear();
        // The layer lives as long as the process, so counts and banner state from an earlier test
        // would otherwise carry over.
        PluginKit::GetPluginLayer().Reset();
        PluginKit::GetPluginLayer().SetMessageSink(&RecordMessage);
        PluginKit::GetPluginLayer().SetNoteSink(&RecordNote);
    }
    void TearDown() override
    {
        PluginKit::GetPluginLayer().SetMessageSink(nullptr);
        PluginKit::GetPluginLayer().SetNoteSink(nullptr);
    }
};
} // namespace

TEST_F(PluginLayerTest, EntryPointsKeepTheRequestsAndNullTextsCountAsEmpty)
{
    const PluginKit::PluginLayer& layer = PluginKit::GetPluginLayer();
    VorixPluginShowAlert("Title", nullptr, "Cancel", "OK");
    VorixPluginShowReviewPrompt(1, 144, "Rate", "Please", "address");
    VorixPluginShowWebPage("https://example.org/");
    VorixPluginComposeMail(nullptr, "Subject", "<b>body</b>", 1);

    // A count of exactly 1 relies on the reset in SetUp.
    EXPECT_EQ(layer.GetAlertCount(), 1);
    EXPECT_EQ(layer.GetLastAlert().title, "Title");
    EXPECT_EQ(layer.GetLastAlert().message, "");
    EXPECT_EQ(layer.GetLastAlert().otherButton, "OK");
    EXPECT_EQ(layer.GetReviewPromptCount(), 1);
    EXPECT_EQ(layer.GetLastWebPage(), "https://example.org/");
    // The web page is the request a player looks for on this host: it is noted in the log.
    EXPECT_EQ(SentMessages(), std::vector<std::string>{"Plug-in layer: web page asked for https://example.org/"});
    EXPECT_EQ(layer.GetMailComposerCount(), 1);
    EXPECT_EQ(layer.GetLastMail().recipient, "");
    EXPECT_TRUE(layer.GetLastMail().bodyIsHTML);
    EXPECT_EQ(VorixPluginIsMailAvailable(), 0);
    EXPECT_EQ(PluginKit::GetEntryPoints().size(), 9u);
}

TEST_F(PluginLayerTest, TheBannerTurnsOnlyToTheFourScreenOrientations)
{
    PluginKit::PluginLayer& layer = PluginKit::GetPluginLayer();
    VorixPluginCreateAdBanner(1);
    EXPECT_TRUE(layer.IsAdBannerVisible());
    EXPECT_TRUE(layer.GetAdBannerFlag());
    // 0 and 5 are the nearest values outside the accepted range of 1 to 4.
    for (int orientation : {0, 5, 6, -1})
        EXPECT_FALSE(layer.RotateAdBanner(orientation)) << orientation;
    EXPECT_TRUE(layer.RotateAdBanner(4));
    EXPECT_EQ(layer.GetAdBannerOrientation(), 4);
    // Four refusals and one accepted turn give 1, so a refused turn is not counted.
    EXPECT_EQ(layer.GetAdBannerRotationCount(), 1);
}

TEST_F(PluginLayerTest, VisibilityIsReportedOnlyWhileReportsAreOn)
{
    VorixPluginCreateAdBanner(0);
    EXPECT_TRUE(SentMessages().empty());

    // Switching reports on tells the listener what it missed.
    VorixPluginReportAdBannerEvents(1, "Listener", "OnBanner");
    // The banner is already visible, so this sends nothing; the first removal below sends "False"
    // and the second finds no banner to remove.
    VorixPluginCreateAdBanner(0);
    VorixPluginRemoveAdBanner();
    VorixPluginRemoveAdBanner();
    VorixPluginReportAdBannerEvents(0, "Listener", "OnBanner");
    VorixPluginCreateAdBanner(0);
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(SentMessages(), (std::vector<std::string>{"Listener.OnBanner(True)", "Listener.OnBanner(False)"}));
}
