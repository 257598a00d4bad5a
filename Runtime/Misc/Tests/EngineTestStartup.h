// The engine's start-up for a test executable, as the player runs it: the calling thread as the
// main thread, static registrations, the engine initialisation with the executable's classes,
// the class init callbacks and the message handler tables. Runs once per process; later calls
// do nothing. And its clean-up at quit, and the one test environment that runs both around an
// executable's tests.
#pragma once

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/Tests/ScratchConfigFolder.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

inline void StartEngineForTests(void (*registerClasses)())
{
    static bool started = false;
    if (started)
        return;
    started = true;
    Thread::SetMainThreadID(Thread::GetCurrentThreadID());
    RunStaticRegistrations();
    InitializeEngine(registerClasses);
    RunClassInitCallbacks();
    GameObject::InitializeMessageHandlers();
}

// The engine's clean-up at quit, as the player's quit runs it: every object still alive goes,
// the managers after the scene, then the classes' own clean-up. An environment runs it first in
// its TearDown, while what the objects hold (the graphics device, the managed runtime, the
// persistent manager) is still there, so that at exit no engine object is left and a leak
// report names a real leak. Runs once per process; later calls do nothing.
inline void StopEngineForTests()
{
    static bool stopped = false;
    if (stopped)
        return;
    stopped = true;
    CleanupEngineOnQuit();
}

// A time manager in its slot, for executables whose classes read the frame's time.
inline void EnsureTimeManagerForTests()
{
    GameManager*& slot = GetManagerContext().m_Managers[ManagerContext::kTimeManager];
    if (slot == nullptr)
        slot = static_cast<GameManager*>(Object::Produce(ClassID::TimeManager, 0, nullptr, kCreateObjectDefault));
}

// Starts the engine with the executable's classes before its first test and cleans it up after
// its last; the tests' preferences go to a configuration folder of the process, removed after
// the clean-up. What an executable needs around the engine (a device, a world that plays) comes
// in two steps: started runs once the engine runs, stopped after the engine's clean-up, so that
// what started made is still there during it.
class EngineTestEnvironment : public ::testing::Environment
{
public:
    using Step = void (*)();

    explicit EngineTestEnvironment(Step registerClasses, Step started = nullptr, Step stopped = nullptr)
        : m_RegisterClasses(registerClasses), m_Started(started), m_Stopped(stopped)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_Config.Make());
        StartEngineForTests(m_RegisterClasses);
        if (m_Started != nullptr)
            m_Started();
    }
    void TearDown() override
    {
        StopEngineForTests();
        if (m_Stopped != nullptr)
            m_Stopped();
        m_Config.Remove();
    }

private:
    ScratchConfigFolder m_Config;
    Step m_RegisterClasses;
    Step m_Started;
    Step m_Stopped;
};

inline ::testing::Environment* AddEngineTestEnvironment(EngineTestEnvironment::Step registerClasses,
                                                        EngineTestEnvironment::Step started = nullptr,
                                                        EngineTestEnvironment::Step stopped = nullptr)
{
    return ::testing::AddGlobalTestEnvironment(new EngineTestEnvironment(registerClasses, started, stopped));
}
