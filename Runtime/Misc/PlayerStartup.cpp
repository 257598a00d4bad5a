// Engine start-up and shutdown of the player, with the console lines of each failing step.
#include "Runtime/Misc/PlayerStartup.h"

#include <cstdlib>
#include <memory>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraClassRegistration.h"
#include "Runtime/Camera/FlareClassRegistration.h"
#include "Runtime/Camera/LightCameraClassRegistration.h"
#include "Runtime/Camera/LightClassRegistration.h"
#include "Runtime/Camera/ProjectorClassRegistration.h"
#include "Runtime/Camera/RenderClassRegistration.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Dynamics/DynamicsClassRegistration.h"
#include "Runtime/Export/ScriptBindingRegistration.h"
#include "Runtime/Filters/Deformation/SkinnedRendererClassRegistration.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/Filters/Mesh/MeshRendererClassRegistration.h"
#include "Runtime/Filters/Misc/LineRendererClassRegistration.h"
#include "Runtime/Filters/Particles/ParticleClassRegistration.h"
#include "Runtime/Filters/Particles/ParticleRendererClassRegistration.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIElementClassRegistration.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextureClassRegistration.h"
#include "Runtime/Input/InputClassRegistration.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerClassRegistration.h"
#include "Runtime/Misc/PlayerHooks.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/ManagedRuntime.h"
#include "Runtime/Network/NetworkClassRegistration.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PathNameUtility.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/HookTable.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Takes the player from a bundle path to a running first level, and back down again. The start-up
// steps run in a fixed order, managed runtime, engine without graphics, graphics device, engine
// graphics, and the first failure becomes a console line that ends the process. The managers in
// the main data file are handled in two rounds, one before the device exists and one after. The
// first level then goes through the preload manager's queue, and the start-up waits for it.
// Shutdown first asks the scripts, and only then stops loading and releases what start-up created.
constexpr const char* kMainData = "mainData";
constexpr const char* kFirstSharedAssets = "sharedassets0.assets";
constexpr const char* kBuiltinResourcesName = "library/vorix default resources";
constexpr const char* kBuiltinResourcesFile = "Data/vorix default resources";
// Cache blocks of the persistent manager's file readers.
constexpr int kPersistentCacheBlocks = 2;

std::string& ApplicationPath()
{
    // A function-local static is built on first use, so it does not depend on the initialization
    // order of other source files.
    static std::string path;
    return path;
}

std::unique_ptr<PathNamePersistentManager>& PlayerPersistentManager()
{
    // Null until PlayerInitEngineNoGraphics fills it, and null again after a PlayerShutdown that
    // was not cancelled.
    static std::unique_ptr<PathNamePersistentManager> manager;
    return manager;
}

void ApplyDefaultScreenOrientation()
{
    // Missing settings count as default 0, which maps to orientation 1, so the screen is still set
    // in that case.
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    const int orientation =
        ScreenOrientationForDefault(settings != nullptr ? settings->GetDefaultScreenOrientation() : 0);
    // 0 (none) leaves the screen as it is.
    if (orientation != 0)
        SetScreenOrientation(static_cast<uint32_t>(orientation));
}
} // namespace

// Handed to InitializeEngine as a callback rather than called directly during start-up. A new
// subsystem's classes are added here, after the classes they derive from.
void RegisterPlayerEngineClasses()
{
    RunClassRegistration();
    RegisterPlayerClasses();
    RegisterInputClasses();
    RegisterGraphicsClasses();
    RegisterMeshClasses();
    RegisterParticleClasses();
    RegisterAnimationClasses();
    RegisterDynamicsClasses();
    RegisterAudioClasses();
    RegisterShaderClasses();
    RegisterNetworkClasses();
    RegisterRenderClasses();
    RegisterRenderTextureClasses();
    // The renderers and lights stand on the renderer base; the cameras on all of them.
    RegisterLightClasses();
    RegisterMeshRendererClasses();
    RegisterSkinnedRendererClasses();
    RegisterParticleRendererClasses();
    RegisterLineRendererClasses();
    RegisterGUIElementClasses();
    RegisterCameraClasses();
    RegisterFlareClasses();
    RegisterProjectorClasses();
    RegisterLightCameraClasses();
}

// Stops at the first failing step and undoes none of the earlier ones, so a caller that goes on
// after a failure finds them still in effect.
std::string PlayerStartEngineSteps(const std::string& bundlePath)
{
    const std::string& appPath = bundlePath;
    const std::string dataPath = AppendPathName(appPath, "Data");
    const std::string managedPath = AppendPathName(dataPath, "Managed");
    InstallScriptBindingHooks();
    // Only an answer of 1 counts as success. For a bundle path "/App" the runtime is given
    // "/App/Data/Managed".
    if (StartManagedRuntime({managedPath}) != 1)
        return "   mono intialization failed\n";
    if (!PlayerInitEngineNoGraphics(dataPath, appPath))
        return "   engine intialization failed\n";
    if (!SetupGlobalGfxDevice())
        return "   gfx device intialization failed\n";
    if (!PlayerInitEngineGraphics(false))
        return "   gfx intialization failed\n";
    // Every library above the core has filled its entries by now; an empty one is named.
    if (!HookTable::ReportMissingEntriesOfAllTables())
        return "   hook installation incomplete\n";
    return std::string();
}

void PlayerStartEngine(const char* bundlePath)
{
    // A std::string cannot be built from a null pointer, so a null path becomes an empty one.
    const std::string failure = PlayerStartEngineSteps(bundlePath != nullptr ? bundlePath : "");
    if (!failure.empty())
    {
        PrintConsole("%s", failure.c_str());
        // Destructors of static objects still run on this exit, but PlayerShutdown does not.
        std::exit(1);
    }
    // Reached only when each step succeeded; PlayerShutdown holds the matching call.
    GetPlayerHooks().initTouchInput();
    PlayerLoadFirstLevel();
    GetGfxDevice().GetFrameStats().SetTimingActive(true);
    ApplyDefaultScreenOrientation();
}

bool PlayerInitEngineNoGraphics(const std::string& dataPath, const std::string& appPath)
{
    ApplicationPath() = appPath;
    // The calling thread becomes the main thread, so start-up has to run on the thread that later
    // runs the frames.
    Thread::SetMainThreadID(Thread::GetCurrentThreadID());
    // The player's world plays for its whole run.
    SetWorldPlaying(true);
    // Every relative data-file name resolves against the data folder from now on.
    SetDataFolderPath(dataPath);
    // Checked before the persistent manager is created, so a missing file leaves none behind.
    if (!IsRegularFile(AppendPathName(dataPath, kMainData)))
    {
        PrintConsole("No mainData file was found, quitting player!\n");
        return false;
    }
    // Has to exist before the next line, which already reaches it through the global accessor.
    PlayerPersistentManager() = std::make_unique<PathNamePersistentManager>(kPersistentCacheBlocks);
    // The file name carries its own "Data/" part and is therefore appended to the application
    // path, not the data path: "/App" gives "/App/Data/vorix default resources".
    GetPersistentManager().SetPathRemap(kBuiltinResourcesName, AppendPathName(appPath, kBuiltinResourcesFile));
    if (!InitializeEngine(&RegisterPlayerEngineClasses))
    {
        PrintConsole("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    GUIManager::Create();
    RenderBufferManager::Create();
    Renderer::CreateDefaultStaticBatchRoot();
    // An empty string means success; any other text is the reason and is printed with the failure.
    const std::string error = PreloadGlobalManagers(kMainData);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool SetupGlobalGfxDevice()
{
    GfxDevice* device = GetPlayerHooks().initPlayerWindow();
    if (device == nullptr)
        return false;
    // Ownership of the hook's raw pointer passes to the global device here, so the hook must not
    // delete it later.
    SetGfxDevice(std::unique_ptr<GfxDevice>(device));
    return true;
}

// The argument is ignored: batch mode initializes the graphics like a normal run.
bool PlayerInitEngineGraphics(bool /*batchMode*/)
{
    if (!InitializeEngineGraphics(true))
    {
        PrintConsole("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    // The second round over the same file, run once the graphics are up.
    const std::string error = PlayerLoadGlobalManagers(kMainData);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    return true;
}

void PlayerLoadFirstLevel()
{
    ResetPlayerLevelState();
    LoadManagersOfFile({});
    PreloadManager& preload = GetPreloadManager();
    AsyncOperation* operation =
        preload.QueueLevelLoad(kMainData, kFirstSharedAssets, 0, PreloadLevelOperation::kLoadMainData, true);
    // The loading thread reads the level and then waits for its main-thread step. This call runs
    // that step while it waits, so the level is in place when it returns.
    preload.WaitForAllOperations();
    // Gives up the caller's reference. The queue took its own in AddToQueue and releases it when
    // the operation is reported.
    if (operation != nullptr)
        operation->Release();
    // Comes after the blocking load, so the clocks restart once the time it took has passed.
    GetTimeManager().RestartClocks();
}

bool PlayerShutdown(bool cleanup, bool forced)
{
    // The pause is set before the scripts are asked; a cancelled quit sets the state to running,
    // and one that goes through leaves it paused.
    SetPlayerPause(kPlayerPaused);
    if (!PlayerNotifyQuit(forced))
    {
        SetPlayerPause(kPlayerRunning);
        return false;
    }
    // Ends the loading thread while the scene and the persistent manager still exist, because its
    // reads use them.
    DestroyPreloadManager();
    PlayerPrefs::Sync();
    if (cleanup)
    {
        CleanupEngineOnQuit();
        // After the scene: nothing draws a GUI or holds a shader any more.
        GUIManager::Destroy();
        GetGUIClip().Destroy();
        RenderBufferManager::Destroy();
        DestroyErrorShader();
        CleanupScriptingRuntime();
    }
    GetPlayerHooks().shutdownTouchInput();
    PlayerPersistentManager().reset();
    return true;
}

const std::string& GetPlayerApplicationPath()
{
    return ApplicationPath();
}

int ScreenOrientationForDefault(int defaultScreenOrientation)
{
    // The mapping is not simply the value plus one: 2 gives 4, while 3 gives 3.
    switch (defaultScreenOrientation)
    {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 4;
    case 3:
        return 3;
    default:
        return 0;
    }
}
