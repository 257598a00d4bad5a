// The installed screen and the default portrait screen that answers until one is installed.
#include "Runtime/Misc/ScreenState.h"

namespace
{
// Portrait 320 x 480 at scale 1, 60 Hz; requests are dropped until a screen manager is there.
class DefaultScreenState final : public ScreenState
{
public:
    int32_t GetOrientation() const override { return kPortrait; }
    int32_t GetWidth() const override { return 320; }
    int32_t GetHeight() const override { return 480; }
    float GetContentScale() const override { return 1.0f; }
    int32_t GetRefreshRate() const override { return 60; }
    void RequestResolution(int32_t, int32_t, bool, int32_t) override {}
};

ScreenState*& InstalledScreenState()
{
    static ScreenState* screen = nullptr;
    return screen;
}
} // namespace

ScreenState& GetScreenState()
{
    static DefaultScreenState defaultScreen;
    ScreenState* screen = InstalledScreenState();
    return screen != nullptr ? *screen : defaultScreen;
}

void SetScreenState(ScreenState* screen)
{
    InstalledScreenState() = screen;
}
