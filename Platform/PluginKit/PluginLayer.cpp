// The desktop stand-in of the native plug-in layer.
#include "Platform/PluginKit/PluginLayer.h"

namespace PluginKit
{
namespace
{
// Keeps requests as counts and last values that the getters read back. Creating and removing the
// banner change its visibility, and both go through ReportBannerVisibility, the one place that
// calls the message sink. A single static instance holds this state for the whole process until
// Reset clears it.
constexpr int kFirstOrientation = 1;
constexpr int kLastOrientation = 4;
} // namespace

void PluginLayer::ShowAlert(const AlertRequest& alert)
{
    m_LastAlert = alert;
    ++m_AlertCount;
}

void PluginLayer::ShowReviewPrompt(int /*first*/, int /*second*/, const std::string& /*title*/,
                                   const std::string& /*message*/, const std::string& /*storeAddress*/)
{
    ++m_ReviewPromptCount;
}

void PluginLayer::CreateAdBanner(bool flag)
{
    // Stored before the early return, so a second creation still updates the flag but sends no
    // second report.
    m_BannerFlag = flag;
    if (m_BannerVisible)
        return;
    m_BannerVisible = true;
    ReportBannerVisibility();
}

bool PluginLayer::RotateAdBanner(int orientation)
{
    if (orientation < kFirstOrientation || orientation > kLastOrientation)
        return false;
    m_BannerOrientation = orientation;
    ++m_BannerRotationCount;
    return true;
}

void PluginLayer::RemoveAdBanner()
{
    if (!m_BannerVisible)
        return;
    m_BannerVisible = false;
    ReportBannerVisibility();
}

void PluginLayer::ReportAdBannerEvents(bool on, const std::string& listenerObject, const std::string& listenerMethod)
{
    // All three are set first because the report below reads them; switching off therefore sends
    // nothing.
    m_ReportBannerEvents = on;
    m_ListenerObject = listenerObject;
    m_ListenerMethod = listenerMethod;
    ReportBannerVisibility();
}

void PluginLayer::ShowWebPage(const std::string& address)
{
    m_LastWebPage = address;
    if (m_NoteSink != nullptr)
        m_NoteSink("Plug-in layer: web page asked for " + address);
}

void PluginLayer::ComposeMail(const MailRequest& mail)
{
    m_LastMail = mail;
    ++m_MailComposerCount;
}

void PluginLayer::Reset()
{
    // The assignment of a fresh layer clears the sinks too, so they are copied out first.
    const MessageSink sink = m_Sink;
    const NoteSink noteSink = m_NoteSink;
    *this = PluginLayer();
    m_Sink = sink;
    m_NoteSink = noteSink;
}

void PluginLayer::ReportBannerVisibility()
{
    // An empty object name silences the reports; an empty method name does not.
    if (!m_ReportBannerEvents || m_Sink == nullptr || m_ListenerObject.empty())
        return;
    m_Sink(m_ListenerObject.c_str(), m_ListenerMethod.c_str(), m_BannerVisible ? "True" : "False");
}

PluginLayer& GetPluginLayer()
{
    static PluginLayer layer;
    return layer;
}
} // namespace PluginKit
