// The process-wide table of the script bridge's calls into the script bindings.
#include "Runtime/Mono/ScriptBindingHooks.h"

ScriptBindingHooks& GetScriptBindingHooks()
{
    static ScriptBindingHooks hooks;
    return hooks;
}
