// Mail sharing: the mail button hidden on a host that cannot send mail, and a sharing run
// that takes the picture from the share texture, uploads it and opens the mail composer with
// the template naming the picture, also when the upload fails.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "Platform/Host/URLConnection.h"
#include "Platform/PluginKit/PluginEntryPoints.h"
#include "Platform/PluginKit/PluginLayer.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Scripting/TextAsset.h"
#include "game/Tests/DeviceSceneFixture.h"

namespace
{
class MailSharingTest : public DeviceSceneFixture
{
protected:
    void SetUp() override
    {
        DeviceSceneFixture::SetUp();
        ASSERT_FALSE(PluginKit::GetEntryPoints().empty());
        PluginKit::GetPluginLayer().Reset();
    }
    void TearDown() override
    {
        PluginKit::GetPluginLayer().Reset();
        DeviceSceneFixture::TearDown();
        for (int32_t id : m_Templates)
            DestroyObjectNow(InstanceIDToObject(id));
    }

    // A text asset loadable from the resources under the path.
    void AddTemplate(const std::string& path, const std::string& text)
    {
        auto* asset = static_cast<TextAsset*>(Object::Produce(ClassID::TextAsset, 0, nullptr, kCreateObjectDefault));
        asset->SetScriptText(text);
        m_Templates.push_back(asset->GetInstanceID());
        AddResource(path, asset->GetInstanceID());
    }

    // Frames with the URL connections pumped until the composer opened the count of times;
    // the upload address does not resolve, so the upload ends with an error.
    bool FramesUntilComposed(int count)
    {
        for (int frame = 0; frame < 3000; ++frame)
        {
            if (PluginKit::GetPluginLayer().GetMailComposerCount() >= count)
                return true;
            URLConnection::PumpAll();
            URLConnection::WaitForActivity(5);
            Frame();
        }
        return false;
    }

    // The menu on the share page, its sharing inputs set, the share button pressed "presses" times.
    void Share(const std::string& templatePath, int presses)
    {
        Probe("NavigationProbes", "Menu");
        Frame();
        ASSERT_EQ(Probe("MailProbes", "Inputs", templatePath), "");
        for (int press = 0; press < presses; ++press)
        {
            Probe("NavigationProbes", "SettleOn", 11);
            Probe("NavigationProbes", "Button", 26);
        }
    }

    std::vector<int32_t> m_Templates;
};
} // namespace

TEST_F(MailSharingTest, MailButtonIsHiddenWithItsChildrenWithoutMail)
{
    Probe("MailProbes", "Button");
    EXPECT_EQ(Probe("MailProbes", "ButtonState"), "1 1");
    Frame();
    EXPECT_EQ(Probe("MailProbes", "ButtonState"), "0 0");
}

TEST_F(MailSharingTest, ComposerOpensAfterTheFailedUploadWithThePicturesName)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    AddTemplate("mail", "<a href=\"http://pictures/{0}.png\">my tank</a>");
    Share("mail", 1);
    // The home page is shown at once while the run goes on.
    EXPECT_EQ(Probe("NavigationProbes", "State").substr(0, 7), "11 home");
    EXPECT_EQ(Probe("MailProbes", "ShareTextureActive"), "1");
    ASSERT_TRUE(FramesUntilComposed(1));
    const PluginKit::MailRequest& mail = PluginKit::GetPluginLayer().GetLastMail();
    EXPECT_EQ(mail.recipient, "");
    EXPECT_EQ(mail.subject, "My tank");
    EXPECT_TRUE(mail.bodyIsHTML);
    const std::regex named("<a href=\"http://pictures/Tank \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d - "
                           "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.png\">my tank</a>");
    EXPECT_TRUE(std::regex_match(mail.body, named)) << mail.body;
}

TEST_F(MailSharingTest, TwoPressesMakeTwoRunsAndATemplateWithoutPlaceholderStillComposes)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    AddTemplate("plain", "Look at my tank");
    Share("plain", 2);
    ASSERT_TRUE(FramesUntilComposed(2));
    EXPECT_EQ(PluginKit::GetPluginLayer().GetMailComposerCount(), 2);
    EXPECT_EQ(PluginKit::GetPluginLayer().GetLastMail().body, "Look at my tank");
}
