// The scene of the game script tests: the script scene of the bridge tests with the game's
// assembly and the game test probes loaded, every script class of both registered, an input
// manager for taps, a resource manager for prefabs, a physics scene for the scripts' casts,
// and empty player preferences.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

class GameScriptFixture : public ScriptSceneFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A static method of a GameTests probe class that returns a string; an exception fails the test.
    std::string Probe(const char* className, const char* method);
    std::string Probe(const char* className, const char* method, int argument);
    std::string Probe(const char* className, const char* method, float argument);
    std::string Probe(const char* className, const char* method, const std::string& argument);

    // A frame in which the primary button (a touch) goes down and comes up again.
    void TapFrame();
    // Makes the object with that instance ID loadable from the resources under the path.
    void AddResource(const std::string& path, int32_t instanceID);

    InputManager* input = nullptr;
    ResourceManager* resources = nullptr;
    PhysicsManager* physics = nullptr;

private:
    void RegisterScriptClasses(MonoImage* image, const char* assemblyName);
    std::string Invoke(const char* className, const char* method, void** arguments, int argumentCount);

    MonoImage* m_ProbeImage = nullptr;
    std::vector<int32_t> m_GameScripts;
    GameManager* m_SavedInput = nullptr;
    GameManager* m_SavedResources = nullptr;
    GameManager* m_SavedPhysics = nullptr;
};
