// Internal calls of VorixEngine.Screen over the screen manager: the size for the current
// orientation, resolution requests (recorded, never applied on this device) and the cursor.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/MonoManager.h"

MonoArray* Screen_get_resolutions()
{
    return mono_array_new(mono_domain_get(), GetMonoManager().GetCommonClasses().resolution, 0);
}

ScreenResolution Screen_get_currentResolution()
{
    return GetScreenManager().GetCurrentResolution();
}

void Screen_SetResolution(int32_t width, int32_t height, MonoBoolean fullscreen, int32_t preferredRefreshRate)
{
    GetScreenManager().RequestResolution(width, height, fullscreen != 0, preferredRefreshRate);
}

MonoBoolean Screen_get_showCursor()
{
    return GetScreenManager().GetShowCursor();
}

void Screen_set_showCursor(MonoBoolean value)
{
    GetScreenManager().SetShowCursor(value != 0);
}

MonoBoolean Screen_get_lockCursor()
{
    return GetScreenManager().GetLockCursor();
}

void Screen_set_lockCursor(MonoBoolean value)
{
    GetScreenManager().SetLockCursor(value != 0);
}

int32_t Screen_get_width()
{
    return GetScreenManager().GetWidth();
}

int32_t Screen_get_height()
{
    return GetScreenManager().GetHeight();
}

// The device always runs full screen; a request is only recorded.
MonoBoolean Screen_get_fullScreen()
{
    return GetScreenManager().IsFullScreen();
}

void Screen_set_fullScreen(MonoBoolean value)
{
    ScreenManager& screen = GetScreenManager();
    const ScreenResolution& current = screen.GetCurrentResolution();
    screen.RequestResolution(current.width, current.height, value != 0, current.refreshRate);
}
