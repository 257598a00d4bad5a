// The player started in the test's own process on a data folder: headless, on a fixed clock,
// with the plug-in layer's entry points, no sound output and preferences in a scratch folder.
#pragma once

#include <string>

#include "PlatformDependent/iPhonePlayer/AppController.h"
#include "Runtime/Input/FixedStepClock.h"

class InProcessPlayer
{
public:
    InProcessPlayer();
    // Removes the preferences folder. The engine stays up: a test ends its process with
    // EndProcess, as a terminated application does.
    ~InProcessPlayer();
    InProcessPlayer(const InProcessPlayer&) = delete;
    InProcessPlayer& operator=(const InProcessPlayer&) = delete;

    // Registers everything the player registers and starts the engine on the bundle (the folder
    // holding "Data") with a screen of the given sides.
    void Start(const std::string& bundle, int width, int height);

    AppController& Controller() { return m_Controller; }
    void RemovePreferences();
    // Removes the preferences and ends the process without tearing the engine down, with
    // status 1 when the test has failed.
    [[noreturn]] void EndProcess(bool failed);

private:
    std::string m_Config;
    FixedStepClock m_Clock;
    AppController m_Controller;
};
