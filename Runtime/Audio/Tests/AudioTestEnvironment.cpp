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
void RegisterClassesForAudioTests()
{
    RegisterAllClasses();
    RegisterAudioClasses();
}

class AudioTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        AudioKit::SetDefaultOutput(AudioKit::kOutputNoSoundManual);
        StartEngineForTests(&RegisterClassesForAudioTests);
    }

    void TearDown() override { StopEngineForTests(); }
};

::testing::Environment* const kAudioTestEnvironment = ::testing::AddGlobalTestEnvironment(new AudioTestEnvironment);
} // namespace
