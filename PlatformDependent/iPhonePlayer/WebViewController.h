// A web page over the player with a close button under it: loading shows the status bar, and
// closing removes both views, hides the status bar again and resumes the player.
#pragma once

#include <string>

#include "Platform/Host/HostWebView.h"

class WebViewController
{
public:
    WebViewController();
    ~WebViewController();
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    void Load(const std::string& url);
    // The close button's action.
    void Action();
    void WebViewDidFailLoadWithError(const std::string& error);

    HostWebView& GetWebView() { return m_WebView; }
    HostButton& GetCloseButton() { return m_CloseButton; }

private:
    HostWebView m_WebView;
    HostButton m_CloseButton;
};
