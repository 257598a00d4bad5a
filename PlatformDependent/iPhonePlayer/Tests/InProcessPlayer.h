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
    // Removes the preferences folder. The engine stays up: a test ends its process as a
    // terminated application does, after RemovePreferences.
    ~InProcessPlayer();
    InProcessPlayer(const InProcessPlayer&) = delete;
    InProcessPlayer& operator=(const InProcessPlayer&) = delete;

    // Registers everything the player registers and starts the engine on the bundle (the folder
    // holding "Data") with a screen of the given sides.
    void Start(const std::string& bundle, int width, int height);

    AppController& Controller() { return m_Controller; }
    void RemovePreferences();

private:
    std::string m_Config;
    FixedStepClock m_Clock;
    AppController m_Controller;
};
