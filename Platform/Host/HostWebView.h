// A stand-in for the platform's web view: what it was asked to load (a request's URL or an
// HTML text), its look, and the delegate entries the host calls when a load starts, finishes or
// fails. A windowed host also opens requested URLs with the desktop's browser.
#pragma once

#include <functional>
#include <string>

#include "Platform/Host/HostView.h"

class HostWebView : public HostView
{
public:
    void LoadRequest(const std::string& url);
    void LoadHTMLString(const std::string& html);

    const std::string& GetRequestedURL() const { return m_RequestedURL; }
    const std::string& GetHTML() const { return m_HTML; }

    bool whiteBackground = false;
    bool scalesPageToFit = false;
    std::function<void()> didStartLoad;
    std::function<void()> didFinishLoad;
    std::function<void(const std::string& error)> didFailLoadWithError;

private:
    std::string m_RequestedURL;
    std::string m_HTML;
};

// A stand-in for a push button: its title, look and the action of a touch that ends inside it.
class HostButton : public HostView
{
public:
    std::string normalTitle;
    int buttonType = 0;
    bool clearBackground = false;
    std::function<void()> touchUpInside;
};
