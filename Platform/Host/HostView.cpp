// The view tree of the host's window-system stand-in.
#include "Platform/Host/HostView.h"

#include <algorithm>

// Keeps both ends of each parent and child link in step, so a view sits in the list of at most one
// superview. The lists hold plain pointers, and no view here deletes another.
HostView::~HostView()
{
    RemoveFromSuperview();
    for (HostView* view : m_Subviews)
        view->m_Superview = nullptr;
}

void HostView::AddSubview(HostView& view)
{
    view.RemoveFromSuperview();
    view.m_Superview = this;
    m_Subviews.push_back(&view);
}

void HostView::RemoveFromSuperview()
{
    if (m_Superview == nullptr)
        return;
    std::vector<HostView*>& siblings = m_Superview->m_Subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Superview = nullptr;
}

void HostView::BringSubviewToFront(HostView& view)
{
    if (view.m_Superview != this)
        return;
    std::vector<HostView*>::iterator entry = std::find(m_Subviews.begin(), m_Subviews.end(), &view);
    // The others keep their order: bringing A forward in A B C gives B C A.
    std::rotate(entry, entry + 1, m_Subviews.end());
}
