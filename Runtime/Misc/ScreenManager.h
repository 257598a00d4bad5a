// The screen manager: orientation, the screen's long and short side, the requested resolution
// and the cursor flags. Installs itself as the player's screen state when it is made.
#pragma once

#include <cstdint>

#include "Runtime/Misc/ScreenState.h"

struct ScreenResolution
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;
};

class ScreenManager final : public ScreenState
{
public:
    static constexpr int32_t kRefreshRate = 60;

    ScreenManager();
    ~ScreenManager() override;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    int32_t GetOrientation() const override { return m_Orientation; }
    // The short side in the portrait orientations, else the long side.
    int32_t GetWidth() const override;
    // The long side in the portrait orientations, else the short side.
    int32_t GetHeight() const override;
    float GetContentScale() const override { return m_ContentScale; }
    void SetContentScale(float scale) { m_ContentScale = scale; }
    int32_t GetRefreshRate() const override { return kRefreshRate; }
    void RequestResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate) override;

    // Turns the screen to suit the size, then stores the size of the new orientation in the
    // preferences; always true.
    bool RequestResolution(int32_t width, int32_t height, bool fullScreen);
    // (short side, long side, 60) whatever the orientation.
    ScreenResolution GetCurrentResolution() const;
    // 1 to 4 turns the screen and requests its size again; other values leave the orientation
    // but still request the size. Nothing for the current orientation.
    void SetOrientation(uint32_t orientation);
    void SetScreenSize(int32_t width, int32_t height);
    int32_t GetLongSide() const { return m_LongSide; }
    int32_t GetShortSide() const { return m_ShortSide; }

    void SetShowCursor(bool show);
    bool GetShowCursor() const { return m_ShowCursor; }
    // The cursor shows unless it is hidden and lies in the window.
    void ApplyShowCursor();
    bool IsCursorShown() const { return m_CursorShown; }
    void SetCursorInWindow(bool inWindow) { m_CursorInWindow = inWindow; }
    bool IsCursorInWindow() const { return m_CursorInWindow; }
    // Locking takes effect only while allowed, which the player never is.
    void SetLockCursor(bool lock);
    bool GetLockCursor() const { return m_CursorLocked; }

    void SetFullScreenSetting(int32_t setting) { m_FullScreenSetting = setting; }
    bool IsFullScreen() const { return true; }
    const ScreenResolution& GetRequestedResolution() const { return m_Requested; }

    // The player loop's per-frame step; nothing on this platform.
    void Update() {}

private:
    bool IsPortrait() const { return m_Orientation == kPortrait || m_Orientation == kPortraitUpsideDown; }
    void TurnToSuit(int32_t width, int32_t height);

    int32_t m_Orientation = kPortrait;
    ScreenResolution m_Requested;
    bool m_RequestedFullScreen = false;
    int32_t m_FullScreenSetting = 0;
    bool m_ShowCursor = true;
    bool m_CursorInWindow = false;
    bool m_CursorShown = true;
    bool m_CursorLocked = false;
    bool m_CursorLockingAllowed = false;
    int32_t m_LongSide = 480;
    int32_t m_ShortSide = 320;
    float m_ContentScale = 1.0F;
};

// Made on first use.
ScreenManager& GetScreenManager();
// The long side is the larger of the two.
void SetScreenSize(int32_t width, int32_t height);
void SetScreenOrientation(uint32_t orientation);
