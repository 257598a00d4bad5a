// A plain-data stand-in for a view of the device's window system: a frame in window points,
// a hidden flag and the tree of subviews. The on-screen keyboard's views are made of these.
#pragma once

#include <vector>

struct HostRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

class HostView
{
public:
    HostView() = default;
    HostView(const HostView&) = delete;
    HostView& operator=(const HostView&) = delete;
    // Leaves its superview and lets go of its subviews.
    virtual ~HostView();

    // Adds the view on top of the others; a view already elsewhere moves here.
    void AddSubview(HostView& view);
    void RemoveFromSuperview();
    void BringSubviewToFront(HostView& view);

    HostView* GetSuperview() const { return m_Superview; }
    const std::vector<HostView*>& GetSubviews() const { return m_Subviews; }

    HostRect frame;
    bool hidden = false;
    bool autoresizesSubviews = false;

private:
    HostView* m_Superview = nullptr;
    // Back to front.
    std::vector<HostView*> m_Subviews;
};
