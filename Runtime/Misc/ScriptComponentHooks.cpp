// The process-wide table of the script-component hooks.
#include "Runtime/Misc/ScriptComponentHooks.h"

ScriptComponentHooks& GetScriptComponentHooks()
{
    static ScriptComponentHooks hooks;
    return hooks;
}
