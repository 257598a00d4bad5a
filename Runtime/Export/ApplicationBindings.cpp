// Internal calls of VorixEngine.Application: the player's levels and level loading, its
// constants and version facts, the frame rate, the loading thread's priority, and the log
// callback that forwards engine log lines to scripts; quitting, screenshots, background running,
// the data path, the player settings' web texts, URLs and the system language.
#include "Platform/Host/HostDevice.h"
#include "PlatformDependent/iPhonePlayer/iPhoneDeviceInfo.h"
#include "Runtime/Export/AsyncOperationBindings.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/GfxDevice/CaptureScreenshot.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNameUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <csignal>
#include <cstdlib>

namespace
{
// The iPhone player's platform value.
constexpr int32_t kPlatformIPhonePlayer = 8;
constexpr const char* kVorixVersion = "3.1.0f2";

bool IsLevelIndexInBuild(int32_t index)
{
    return index >= 0 && index < GetLevelCount();
}

// Installed as the engine's log callback while a script registered one. The log sink drops
// whatever is logged while this runs on the same thread, so a script that logs from its
// callback cannot recurse.
void ForwardLogToScripts(const std::string& message, const std::string& stackTrace, int32_t logType)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return;
    MonoMethod* method = manager->GetCommonClasses().callLogCallback;
    // A thread the managed runtime does not know cannot call into it.
    if (method == nullptr || mono_domain_get() == nullptr)
        return;
    void* arguments[] = {CreateManagedString(message), CreateManagedString(stackTrace), &logType};
    CallStaticMethod(method, arguments);
}
} // namespace

MonoBoolean Application_get_isPlaying()
{
    return IsWorldPlaying();
}

MonoBoolean Application_get_isEditor()
{
    return false;
}

MonoBoolean Application_get_isWebPlayer()
{
    return false;
}

int32_t Application_get_platform()
{
    return kPlatformIPhonePlayer;
}

int32_t Application_get_targetFrameRate()
{
    return GetTargetFrameRate();
}

void Application_set_targetFrameRate(int32_t value)
{
    SetTargetFrameRate(value);
}

int32_t Application_get_backgroundLoadingPriority()
{
    return GetPreloadManager().GetPriority();
}

void Application_set_backgroundLoadingPriority(int32_t value)
{
    GetPreloadManager().SetThreadPriority(value);
}

MonoString* Application_get_vorixVersion()
{
    return CreateManagedStringFromCString(kVorixVersion);
}

int32_t Application_GetNumericVorixVersion(MonoString* version)
{
    return ParseVersionNumber(ManagedStringToString(version));
}

int32_t Application_GetBuildVorixVersion()
{
    const BuildSettings* settings = GetBuildSettingsIfExists();
    return settings != nullptr ? settings->GetNumericVersion() : 0;
}

MonoBoolean Application_get_webSecurityEnabled()
{
    return false;
}

MonoString* Application_get_webSecurityHostUrl()
{
    return CreateManagedStringFromCString("");
}

int32_t Application_get_levelCount()
{
    return GetLevelCount();
}

int32_t Application_get_loadedLevel()
{
    return GetLoadedLevelIndex();
}

MonoString* Application_get_loadedLevelName()
{
    return CreateManagedString(GetLoadedLevelName());
}

MonoBoolean Application_get_isLoadingLevel()
{
    return IsLoadingLevel();
}

MonoObject* Application_LoadLevelAsync(MonoString* name, int32_t index, MonoBoolean additive,
                                       MonoBoolean mustCompleteNextFrame)
{
    const std::string levelName = ManagedStringToString(name);
    std::string levelFile;
    std::string sharedFile;
    int32_t levelIndex = -1;
    if (!GetLevelFilesForLoad(levelName, index, levelFile, sharedFile, levelIndex))
    {
        ErrorString(FormatToString("Level %s couldn't be loaded because it has not been added to the build settings.\n"
                                   "To add a level to the build settings use the menu File->Build Settings...",
                                   levelName.c_str()));
        return nullptr;
    }
    const int loadMode = additive ? PreloadLevelOperation::kLoadLevelAdditive : PreloadLevelOperation::kLoadLevel;
    AsyncOperation* operation =
        GetPreloadManager().QueueLevelLoad(levelFile, sharedFile, levelIndex, loadMode, mustCompleteNextFrame != 0);
    return NewManagedAsyncOperation(operation);
}

MonoBoolean Application_CanStreamedLevelBeLoaded(int32_t levelIndex)
{
    return IsLevelIndexInBuild(levelIndex);
}

MonoBoolean Application_CanStreamedLevelBeLoadedByName(MonoString* levelName)
{
    const std::string name = ManagedStringToString(levelName);
    const BuildSettings* settings = GetBuildSettingsIfExists();
    if (settings != nullptr && settings->GetLevelIndexByName(name) != -1)
        return true;
    return IsStreamedLevelAvailable(name);
}

float Application_GetStreamProgressForLevel(int32_t levelIndex)
{
    return IsLevelIndexInBuild(levelIndex) ? 1.0f : 0.0f;
}

float Application_GetStreamProgressForLevelByName(MonoString* /*levelName*/)
{
    return 1.0f;
}

int32_t Application_get_streamedBytes()
{
    return 0;
}

// There is no hosting page in the player: the call is only logged.
void Application_Internal_ExternalCall(MonoString* script)
{
    LogString(FormatToString("External Call: %s", ManagedStringToString(script).c_str()));
}

void Application_DontDestroyOnLoad(MonoObject* target)
{
    Object_DontDestroyOnLoad(target);
}

void Application_SetLogCallbackDefined(MonoBoolean defined, MonoBoolean threaded)
{
    SetLogCallback(defined ? ForwardLogToScripts : nullptr, threaded != 0);
}

// Makes the process fail on request, to test crash reporting.
void Application_CommitSuicide(int32_t mode)
{
    switch (mode)
    {
    case 0:
        PrintConsole("Committing suicide -- Intentionally Dereferencing NULL pointer\n");
        // The crash a null dereference would give, without relying on undefined behaviour.
        std::raise(SIGSEGV);
        std::abort();
    case 1:
        FatalErrorString("Intentionally caused fatal error");
        break;
    case 2:
        std::abort();
    default:
        break;
    }
}

void Application_Quit()
{
    GetInputManager().SetShouldQuit(true);
}

void Application_CancelQuit()
{
    GetInputManager().SetShouldQuit(false);
}

void Application_CaptureScreenshot(MonoString* filename)
{
    CaptureScreenshot(ManagedStringToString(filename));
}

MonoBoolean Application_get_runInBackground()
{
    return GetRunInBackground();
}

void Application_set_runInBackground(MonoBoolean value)
{
    SetRunInBackground(value != 0);
}

// The bundle's path is asked for once and kept.
MonoString* Application_get_dataPath()
{
    static const std::string dataPath = AppendPathName(GetApplicationBundlePath(), "Data");
    return CreateManagedString(dataPath);
}

MonoString* Application_get_srcValue()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return CreateManagedString(settings != nullptr ? settings->GetSrcValue() : std::string());
}

MonoString* Application_get_absoluteURL()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return CreateManagedString(settings != nullptr ? settings->GetAbsoluteURL() : std::string());
}

void Application_OpenURL(MonoString* url)
{
    GetHostDevice().OpenURL(ManagedStringToString(url));
}

int32_t Application_get_systemLanguage()
{
    return GetSystemLanguage();
}
