// The installed script-component hooks.
#include "Runtime/Misc/ScriptComponentHooks.h"

namespace
{
ScriptComponentHooks*& InstalledHooks()
{
    static ScriptComponentHooks* hooks = nullptr;
    return hooks;
}
} // namespace

ScriptComponentHooks* GetScriptComponentHooks()
{
    return InstalledHooks();
}

void SetScriptComponentHooks(ScriptComponentHooks* hooks)
{
    InstalledHooks() = hooks;
}
