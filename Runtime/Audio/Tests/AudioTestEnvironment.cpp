// Runs the engine's start-up once before the audio tests, with the audio classes registered
// after the core's, and puts new kit systems on the manual output so that tests mix exactly
// the frames they ask for.
#include "Platform/AudioKit/System.h"
#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"

#include <gtest/gtest.h>

namespace
{
// The kit's output is chosen before the audio classes exist.
void RegisterClassesForAudioTests()
{
    AudioKit::SetDefaultOutput(AudioKit::kOutputNoSoundManual);
    RegisterAllClasses();
    RegisterAudioClasses();
}

::testing::Environment* const kAudioTestEnvironment = AddEngineTestEnvironment(&RegisterClassesForAudioTests);
} // namespace
