// The installed GUI script hooks.
#include "Runtime/GUI/GUIScriptHooks.h"

namespace
{
GUIScriptHooks*& InstalledHooks()
{
    static GUIScriptHooks* hooks = nullptr;
    return hooks;
}
} // namespace

GUIScriptHooks* GetGUIScriptHooks()
{
    return InstalledHooks();
}

void SetGUIScriptHooks(GUIScriptHooks* hooks)
{
    InstalledHooks() = hooks;
}
