// The screen manager: orientation changes that follow requested sizes, and the cursor flags.
#include "Runtime/Misc/ScreenManager.h"

#include <algorithm>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"

// Keeps one orientation and the screen's two sides, and derives width and height from them on
// demand. A requested size does not replace the sides: it is recorded, may turn the orientation,
// and the width and height that result go to the preferences. Construction installs the manager as
// the screen state, so GetScreenState answers with it from then on.
ScreenManager::ScreenManager()
{
    SetScreenState(this);
}

ScreenManager::~ScreenManager()
{
    // A screen installed later stays in place; otherwise the default screen answers again instead
    // of a dangling pointer.
    if (&GetScreenState() == this)
        SetScreenState(nullptr);
}

int32_t ScreenManager::GetWidth() const
{
    return IsPortrait() ? m_ShortSide : m_LongSide;
}

int32_t ScreenManager::GetHeight() const
{
    return IsPortrait() ? m_LongSide : m_ShortSide;
}

void ScreenManager::RequestResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate)
{
    m_Requested.refreshRate = refreshRate;
    RequestResolution(width, height, fullScreen);
}

void ScreenManager::TurnToSuit(int32_t width, int32_t height)
{
    const auto isSide = [this](int32_t size) { return size == m_LongSide || size == m_ShortSide; };
    if (isSide(width) && isSide(height))
    {
        // A size of this device: its width says which way the screen is meant to be held.
        const int32_t currentWidth = GetWidth();
        // With sides 480 and 320 held upright, a request for 480 x 320 gives 320 < 480 and turns
        // to landscape left. An equal width changes nothing, so upside-down portrait and landscape
        // right survive.
        if (currentWidth < width)
            m_Orientation = kLandscapeLeft;
        else if (currentWidth > width)
            m_Orientation = kPortrait;
        return;
    }
    if (width > height && m_Orientation == kLandscapeRight)
        m_Orientation = kLandscapeLeft;
    else if (width < height && m_Orientation == kPortraitUpsideDown)
        m_Orientation = kPortrait;
}

bool ScreenManager::RequestResolution(int32_t width, int32_t height, bool fullScreen)
{
    m_Requested.width = width;
    m_Requested.height = height;
    m_RequestedFullScreen = fullScreen;
    TurnToSuit(width, height);
    // The render manager takes the new window rectangle from the screen size before the
    // cameras render next (the player's camera hook).
    ApplyShowCursor();
    PlayerPrefs::SetInt("Screenmanager Resolution Width", GetWidth());
    PlayerPrefs::SetInt("Screenmanager Resolution Height", GetHeight());
    // Stored as 1 whatever was asked, in line with IsFullScreen.
    PlayerPrefs::SetInt("Screenmanager Is Fullscreen mode", 1);
    return true;
}

ScreenResolution ScreenManager::GetCurrentResolution() const
{
    return ScreenResolution{m_ShortSide, m_LongSide, kRefreshRate};
}

void ScreenManager::SetOrientation(uint32_t orientation)
{
    if (orientation == static_cast<uint32_t>(m_Orientation))
        return;
    if (orientation >= kPortrait && orientation <= kLandscapeRight)
        m_Orientation = static_cast<int32_t>(orientation);
    // The size now belongs to the new orientation, so TurnToSuit sees equal widths and keeps it,
    // landscape right included.
    RequestResolution(GetWidth(), GetHeight(), true);
}

void ScreenManager::SetScreenSize(int32_t width, int32_t height)
{
    m_LongSide = std::max(width, height);
    m_ShortSide = std::min(width, height);
}

void ScreenManager::SetShowCursor(bool show)
{
    m_ShowCursor = show;
    ApplyShowCursor();
}

void ScreenManager::ApplyShowCursor()
{
    // SetCursorInWindow does not recompute this; a change there shows at the next call.
    m_CursorShown = m_ShowCursor || !m_CursorInWindow;
}

void ScreenManager::SetLockCursor(bool lock)
{
    // A lock asked for while locking is not allowed clears the flag and is not remembered.
    m_CursorLocked = m_CursorLockingAllowed && lock;
}

ScreenManager& GetScreenManager()
{
    static ScreenManager manager;
    return manager;
}

void SetScreenSize(int32_t width, int32_t height)
{
    GetScreenManager().SetScreenSize(width, height);
}

void SetScreenOrientation(uint32_t orientation)
{
    GetScreenManager().SetOrientation(orientation);
}
