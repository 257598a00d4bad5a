// The web view stand-in.
#include "Platform/Host/HostWebView.h"

#include "Platform/Host/HostDevice.h"

// Records what the view was asked to load: a request drops earlier HTML, while HTML text keeps the
// last requested URL.
void HostWebView::LoadRequest(const std::string& url)
{
    m_RequestedURL = url;
    m_HTML.clear();
    if (didStartLoad)
        didStartLoad();
    if (GetHostDevice().opensURLsOnDesktop)
        GetHostDevice().OpenURL(url);
}

void HostWebView::LoadHTMLString(const std::string& html)
{
    m_HTML = html;
}
