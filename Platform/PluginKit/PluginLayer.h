// The desktop stand-in of the game's native plug-in layer: a two-button alert, the review
// prompt, the ad banner with its shown/hidden reports, the in-game web page and the mail
// composer. Nothing is shown on this host; the layer keeps what it was asked for, so the
// player can report it and tests can read it, and mail is never available.
#pragma once

#include <string>

namespace PluginKit
{
// Delivers a message to a script: the receiving object's name, the method and one text argument.
using MessageSink = void (*)(const char* objectName, const char* methodName, const char* argument);
// Hands a line saying what the layer was asked for to the host's log.
using NoteSink = void (*)(const std::string& note);

// One request made of the layer, the last of its kind.
struct AlertRequest
{
    std::string title;
    std::string message;
    std::string cancelButton;
    std::string otherButton;
};

struct MailRequest
{
    std::string recipient;
    std::string subject;
    std::string body;
    bool bodyIsHTML = false;
};

class PluginLayer
{
public:
    void SetMessageSink(MessageSink sink) { m_Sink = sink; }
    void SetNoteSink(NoteSink sink) { m_NoteSink = sink; }

    void ShowAlert(const AlertRequest& alert);
    void ShowReviewPrompt(int first, int second, const std::string& title, const std::string& message,
                          const std::string& storeAddress);

    // The banner appears at once on this host; a second creation keeps the one banner.
    void CreateAdBanner(bool flag);
    // Orientations 1 to 4; others are refused.
    bool RotateAdBanner(int orientation);
    void RemoveAdBanner();
    // While on, every change of the banner's visibility is sent to the listener's method as
    // "True" or "False"; switching on reports the current visibility once.
    void ReportAdBannerEvents(bool on, const std::string& listenerObject, const std::string& listenerMethod);

    // Nothing opens on this host: the address is kept and noted.
    void ShowWebPage(const std::string& address);
    bool IsMailAvailable() const { return false; }
    void ComposeMail(const MailRequest& mail);

    // What the layer was asked for.
    int GetAlertCount() const { return m_AlertCount; }
    const AlertRequest& GetLastAlert() const { return m_LastAlert; }
    int GetReviewPromptCount() const { return m_ReviewPromptCount; }
    bool IsAdBannerVisible() const { return m_BannerVisible; }
    bool GetAdBannerFlag() const { return m_BannerFlag; }
    int GetAdBannerOrientation() const { return m_BannerOrientation; }
    int GetAdBannerRotationCount() const { return m_BannerRotationCount; }
    const std::string& GetLastWebPage() const { return m_LastWebPage; }
    int GetMailComposerCount() const { return m_MailComposerCount; }
    const MailRequest& GetLastMail() const { return m_LastMail; }

    // Back to the state at start-up (the sinks stay).
    void Reset();

private:
    void ReportBannerVisibility();

    MessageSink m_Sink = nullptr;
    NoteSink m_NoteSink = nullptr;
    int m_AlertCount = 0;
    AlertRequest m_LastAlert;
    int m_ReviewPromptCount = 0;
    bool m_BannerVisible = false;
    bool m_BannerFlag = false;
    int m_BannerOrientation = 1;
    int m_BannerRotationCount = 0;
    bool m_ReportBannerEvents = false;
    std::string m_ListenerObject;
    std::string m_ListenerMethod;
    std::string m_LastWebPage;
    int m_MailComposerCount = 0;
    MailRequest m_LastMail;
};

// The process's one plug-in layer.
PluginLayer& GetPluginLayer();
} // namespace PluginKit
