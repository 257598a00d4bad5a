// The module table of the assemblies the engine knows, in registration order, and the
// registration of those this executable links.
#include "Runtime/Mono/ManagedModules.h"

#include <vector>

#include "Runtime/Mono/MonoIncludes.h"

// Each module exports one info record; a module not linked in leaves its symbol null.
#define VORIX_AOT_MODULE_SYMBOL(symbol) extern "C" void* symbol __attribute__((weak));
VORIX_AOT_MODULE_SYMBOL(mono_aot_module_Assembly_CSharp_firstpass_info)
VORIX_AOT_MODULE_SYMBOL(mono_aot_module_Assembly_CSharp_info)
VORIX_AOT_MODULE_SYMBOL(mono_aot_module_Assembly_VorixScript_firstpass_info)
VORIX_AOT_MODULE_SYMBOL(mono_aot_module_Assembly_VorixScript_info)
VORIX_AOT_MODULE_SYMBOL(mono_aot_module_Boo_Lang_info)
VORIX_AOT_MODULE_SYMBOL(mono_aot_module_Mono_Security_info)
VORIX_AOT_MODULE_SYMBOL(mono_aot_module_System_Core_info)
VORIX_AOT_MODULE_SYMBOL(mono_aot_module_System_info)
VORIX_AOT_MODULE_SYMBOL(mono_aot_module_VorixEngine_info)
VORIX_AOT_MODULE_SYMBOL(mono_aot_module_VorixScript_Lang_info)
VORIX_AOT_MODULE_SYMBOL(mono_aot_module_mscorlib_info)
#undef VORIX_AOT_MODULE_SYMBOL

namespace
{
struct ManagedModule
{
    const char* assemblyName;
    void** info;
};

const ManagedModule kManagedModules[] = {
    {"Assembly-CSharp-firstpass", &mono_aot_module_Assembly_CSharp_firstpass_info},
    {"Assembly-CSharp", &mono_aot_module_Assembly_CSharp_info},
    {"Assembly-VorixScript-firstpass", &mono_aot_module_Assembly_VorixScript_firstpass_info},
    {"Assembly-VorixScript", &mono_aot_module_Assembly_VorixScript_info},
    {"Boo.Lang", &mono_aot_module_Boo_Lang_info},
    {"Mono.Security", &mono_aot_module_Mono_Security_info},
    {"System.Core", &mono_aot_module_System_Core_info},
    {"System", &mono_aot_module_System_info},
    {"VorixEngine", &mono_aot_module_VorixEngine_info},
    {"VorixScript.Lang", &mono_aot_module_VorixScript_Lang_info},
    {"mscorlib", &mono_aot_module_mscorlib_info},
};

struct ModuleState
{
    std::vector<const char*> registered;
    std::vector<PInvokeSymbol> pinvokeSymbols;
    bool directCalls = false;
};

ModuleState& GetModuleState()
{
    static ModuleState state;
    return state;
}
} // namespace

void RegisterManagedModules(std::span<const PInvokeSymbol> pinvokeSymbols)
{
    ModuleState& state = GetModuleState();
    // The class libraries are not compiled ahead of time here, so the runtime stays in
    // its normal mode: module code where there is some, the JIT for the rest.
    state.directCalls = true;
    state.registered.clear();
    for (const ManagedModule& module : kManagedModules)
    {
        if (module.info == nullptr)
            continue;
        mono_aot_register_module(static_cast<void**>(*module.info));
        state.registered.push_back(module.assemblyName);
    }
    state.pinvokeSymbols.assign(pinvokeSymbols.begin(), pinvokeSymbols.end());
}

std::span<const char* const> GetRegisteredManagedModules()
{
    return GetModuleState().registered;
}

bool IsDirectCallEnabled()
{
    return GetModuleState().directCalls;
}

void SetDirectCallEnabled(bool enabled)
{
    GetModuleState().directCalls = enabled;
}

void* GetMethodInvoker(MonoMethod* method)
{
    if (method == nullptr || !IsDirectCallEnabled())
        return nullptr;
    return mono_method_get_unmanaged_thunk(method);
}
