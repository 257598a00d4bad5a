// The player in the test's own process: the registrations and start-up the executable does.
#include "PlatformDependent/iPhonePlayer/Tests/InProcessPlayer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "Platform/AudioKit/System.h"
#include "PlatformDependent/iPhonePlayer/FramePacer.h"
#include "PlatformDependent/iPhonePlayer/PlayerFront.h"
#include "PlatformDependent/iPhonePlayer/PluginLayerConnection.h"
#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Mono/ManagedModules.h"

// Runs the player inside the test's own process, with a preferences folder whose name carries the
// process id so that parallel test processes stay apart. The constructor only works out that path;
// Start creates the folder, sets the environment and registrations, and only then hands the bundle
// to the controller. The same clock object serves the engine and the controller.
InProcessPlayer::InProcessPlayer()
    : m_Config((std::filesystem::temp_directory_path() / ("vorix-player-" + std::to_string(getpid()))).string()),
      m_Clock(kPlayerFrameInterval)
{
}

InProcessPlayer::~InProcessPlayer()
{
    RemovePreferences();
}

void InProcessPlayer::RemovePreferences()
{
    // The error code overload reports a failure instead of throwing, which matters because the
    // destructor calls this.
    std::error_code ignored;
    std::filesystem::remove_all(m_Config, ignored);
}

void InProcessPlayer::EndProcess(bool failed)
{
    RemovePreferences();
    // _Exit does not promise to flush stdio buffers.
    std::fflush(stdout);
    std::_Exit(failed ? 1 : 0);
}

void InProcessPlayer::Start(const std::string& bundle, int width, int height)
{
    std::filesystem::create_directories(m_Config);
    setenv("XDG_CONFIG_HOME", m_Config.c_str(), 1);
    RunStaticRegistrations();
    RegisterManagedModules(ConnectPluginLayer());
    SetPlayerWindowSettings(PlayerWindowSettings{false, width, height});
    InstallPlayerHooks();
    AudioKit::SetDefaultOutput(AudioKit::kOutputNoSound);
    SetRealTimeClock(&m_Clock);
    m_Controller.SetFrameClock(&m_Clock);
    m_Controller.StartVorix(bundle);
}
