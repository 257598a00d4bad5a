// The web view overlay.
#include "PlatformDependent/iPhonePlayer/WebViewController.h"

#include "Platform/Host/HostDevice.h"
#include "Runtime/Misc/Player.h"

namespace
{
constexpr int kRoundedRectButton = 1;
} // namespace

// The web view ends at y 448, where the 32-point button begins, so the two never overlap. Both
// handlers capture this, which ties them to this very object: it must stay at one address for as
// long as they are set.
WebViewController::WebViewController()
{
    m_WebView.frame = HostRect{0.0f, 16.0f, 320.0f, 432.0f};
    m_WebView.whiteBackground = true;
    m_WebView.scalesPageToFit = true;
    m_WebView.didFailLoadWithError = [this](const std::string& error) { WebViewDidFailLoadWithError(error); };

    m_CloseButton.buttonType = kRoundedRectButton;
    m_CloseButton.frame = HostRect{0.0f, 448.0f, 320.0f, 32.0f};
    m_CloseButton.normalTitle = "Close";
    m_CloseButton.clearBackground = true;
    m_CloseButton.touchUpInside = [this] { Action(); };
}

WebViewController::~WebViewController()
{
    // The handlers are cleared first, so neither view can call back into the controller while its
    // members are being destroyed.
    m_WebView.didFailLoadWithError = nullptr;
    m_CloseButton.touchUpInside = nullptr;
}

void WebViewController::Load(const std::string& url)
{
    HostDevice& device = GetHostDevice();
    // Without a key window nothing is attached, yet the status bar still appears and the request
    // still starts.
    if (device.keyWindow != nullptr)
    {
        device.keyWindow->AddSubview(m_WebView);
        device.keyWindow->AddSubview(m_CloseButton);
    }
    device.statusBarHidden = false;
    m_WebView.LoadRequest(url);
}

void WebViewController::Action()
{
    // The views are members and are only detached here, so a later Load can attach the same two
    // again.
    m_WebView.RemoveFromSuperview();
    m_CloseButton.RemoveFromSuperview();
    GetHostDevice().statusBarHidden = true;
    SetPlayerPause(kPlayerRunning);
}

void WebViewController::WebViewDidFailLoadWithError(const std::string& error)
{
    m_WebView.LoadHTMLString("<html><center><font size=+5 color='red'>An error occurred:<br>" + error +
                             "</font></center></html>");
}
