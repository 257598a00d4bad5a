// The runtime's start, assembly-load callbacks and shutdown.
#include "Runtime/Mono/ManagedRuntime.h"

#include <cstdlib>
#include <optional>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagedWrapperHooks.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Export/iPhoneWWW.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/EngineAssembly.h"
#include "Runtime/Mono/MonoAnimationScriptHooks.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoClassRegistration.h"
#include "Runtime/Mono/MonoGUIScriptHooks.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoNetworkScriptHooks.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptComponentHooks.h"
#include "Runtime/Mono/MonoWrapperHooks.h"
#include "Runtime/Mono/ScriptBindingHooks.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr const char* kRootDomainName = "Vorix Root Domain";
// The runtime has no 2.0 profile: the 4.5 class libraries answer to this version.
constexpr const char* kRuntimeVersion = "v4.0.30319";

struct RuntimeState
{
    std::vector<std::string> searchPaths;
    MonoDomain* rootDomain = nullptr;
    bool loadCallbacksInstalled = false;
    // Set once before the start; read by the clock's internal call on any thread after it.
    std::optional<int64_t> fixedWallClock;
};

RuntimeState& GetRuntimeState()
{
    static RuntimeState state;
    return state;
}

// The class library's source of the wall clock: 100 ns intervals since 1601-01-01 UTC.
constexpr const char* kSystemTimeInternalCall = "System.DateTime::GetSystemTimeAsFileTime";
constexpr int64_t kFileTimeTicksPerSecond = 10000000;
constexpr int64_t kFileTimeOfUnixEpoch = 116444736000000000;

int64_t FixedSystemTimeAsFileTime()
{
    return *GetRuntimeState().fixedWallClock * kFileTimeTicksPerSecond + kFileTimeOfUnixEpoch;
}

mono_bool PlatformAssemblyCallback(const char* imageName)
{
    return IsPlatformAssembly(imageName);
}
} // namespace

std::string JoinAssemblySearchPaths(const std::vector<std::string>& searchPaths)
{
    std::string joined;
    for (size_t i = 0; i < searchPaths.size(); ++i)
    {
        if (i != 0)
            joined += ':';
        joined += searchPaths[i];
    }
    return joined;
}

const std::vector<std::string>& GetManagedSearchPaths()
{
    return GetRuntimeState().searchPaths;
}

int StartManagedRuntime(const std::vector<std::string>& searchPaths)
{
    RuntimeState& state = GetRuntimeState();
    for (size_t i = 0; i < searchPaths.size(); ++i)
        PrintConsole("Mono path[%d] = '%s'\n", static_cast<int>(i), searchPaths[i].c_str());

    // The installed runtime brings its own class libraries and their configuration.
    mono_set_dirs(nullptr, nullptr);
    mono_config_parse(nullptr);
    mono_set_assemblies_path(JoinAssemblySearchPaths(searchPaths).c_str());
    state.searchPaths = searchPaths;

    // The engine calls the runtime from plain native code all the time (internal calls,
    // call-backs, method caches). Under the cooperative thread states of the default
    // "hybrid" suspend such a call hits an assertion whenever a runtime lock is contended
    // (for example by the finalizer thread); preemptive suspend has no such states.
    setenv("MONO_THREADS_SUSPEND", "preemptive", 1);
    // The assemblies' debug files give the frames of script stack traces their file and line.
    mono_debug_init(MONO_DEBUG_FORMAT_MONO);
    state.rootDomain = mono_jit_init_version(kRootDomainName, kRuntimeVersion);
    if (state.rootDomain == nullptr)
        return 0;
    InstallManagedWrapperHooks(GetMonoWrapperHooks());
    InstallScriptComponentHooks(GetMonoScriptComponentHooks());
    InstallGUIScriptHooks(GetMonoGUIScriptHooks());
    InstallNetworkScriptHooks(GetMonoNetworkScriptHooks());
    SetRPCRegistrationHook(&RegisterScriptRPCName);
    InstallAnimationScriptHooks(GetMonoAnimationScriptHooks());
    GetRenderManagerHooks().onRenderObject = &MonoBehaviour::CallOnRenderObject;
    GetScriptBindingHooks().registerInternalCalls();
    // Internal calls added by the embedder are looked up before the runtime's own.
    if (state.fixedWallClock)
        mono_add_internal_call(kSystemTimeInternalCall, reinterpret_cast<const void*>(&FixedSystemTimeAsFileTime));
    return 1;
}

void SetFixedWallClock(int64_t unixSeconds)
{
    GetRuntimeState().fixedWallClock = unixSeconds;
}

void SetupAssemblyLoadCallbacks()
{
    RuntimeState& state = GetRuntimeState();
    if (state.loadCallbacksInstalled)
        return;
    state.loadCallbacksInstalled = true;
    // The runtime asks the callback for every image it opens, outside core-CLR mode too.
    mono_security_set_core_clr_platform_callback(&PlatformAssemblyCallback);
}

bool IsPlatformAssemblyIn(const char* assemblyPath, const std::vector<std::string>& searchPaths)
{
    std::string path = assemblyPath != nullptr ? assemblyPath : "";
    for (char& c : path)
    {
        if (c == '\\')
            c = '/';
    }
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash);
    bool platform = false;
    for (const std::string& searchPath : searchPaths)
        platform = platform || directory == searchPath;
    PrintConsole(platform ? "Platform assembly: %s (this message is harmless)\n"
                          : "Non platform assembly: %s (this message is harmless)\n",
                 assemblyPath != nullptr ? assemblyPath : "");
    return platform;
}

bool IsPlatformAssembly(const char* assemblyPath)
{
    return IsPlatformAssemblyIn(assemblyPath, GetRuntimeState().searchPaths);
}

void CleanupScriptingRuntime()
{
    RuntimeState& state = GetRuntimeState();
    if (state.rootDomain == nullptr)
        return;
    SetLogMessagePreprocessor(nullptr);
    mono_runtime_set_shutting_down();
    mono_jit_cleanup(state.rootDomain);
    state.rootDomain = nullptr;
    // The runtime finalizes nothing that is still alive when it stops: the downloads and
    // operations its objects held are released here, now that no finalizer can run. Downloads
    // whose connections still run then end as cancelled, since nothing pumps them any more.
    WWW::ReleaseScriptReferencesAtQuit();
    AsyncOperation::ReleaseScriptReferencesAtQuit();
    iPhoneWWW::EndAbortedDownloadsAtQuit();
    GetEngineAssembly().Unbind();
    GetScriptComponentHooks().Clear();
    GetGUIScriptHooks().Clear();
    GetNetworkScriptHooks().Clear();
    SetRPCRegistrationHook(nullptr);
    GetAnimationScriptHooks().Clear();
    GetRenderManagerHooks().Clear();
    GetManagedWrapperHooks().Clear();
}

bool IsManagedRuntimeRunning()
{
    return GetRuntimeState().rootDomain != nullptr;
}

void RunClassRegistration()
{
    RegisterAllClasses();
    RegisterMonoClasses();
}
