// What the player knows of its screen: orientation, the size for that orientation, the view's
// content scale and requests for a new resolution. The screen manager installs itself here;
// until then a portrait 320 x 480 screen at scale 1 answers.
#pragma once

#include <cstdint>

class ScreenState
{
public:
    enum Orientation : int32_t
    {
        kOrientationNone = 0,
        kPortrait = 1,
        kPortraitUpsideDown = 2,
        kLandscapeLeft = 3,
        kLandscapeRight = 4,
    };

    virtual ~ScreenState() = default;

    virtual int32_t GetOrientation() const = 0;
    // Pixels for the current orientation.
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    // View points times this are pixels.
    virtual float GetContentScale() const = 0;
    virtual int32_t GetRefreshRate() const = 0;
    // Asks for a resolution; it takes effect at the screen manager's next update.
    virtual void RequestResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate) = 0;
};

// The installed screen, or the default one.
ScreenState& GetScreenState();
// Installs a screen the caller keeps alive; null goes back to the default.
void SetScreenState(ScreenState* screen);
