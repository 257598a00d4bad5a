// A small scene for script component tests: the time, delayed-call and behaviour managers,
// a script manager with the probe assembly loaded, game objects with script components,
// and frames made of the player loop's passes in their order.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/FixedStepClock.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"

class ScriptSceneFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active or inactive game object with a transform, destroyed at tear-down.
    GameObject* MakeGameObject(const char* name, bool active = true);
    // A script component of the probe class, added as AddComponent does.
    MonoBehaviour* AddScript(GameObject& gameObject, const char* className);
    // A loaded scene's script component: awoken as loading does, without a code-created awake.
    MonoBehaviour* AddLoadedScript(GameObject& gameObject, const char* className);
    void DestroyGameObject(GameObject* gameObject);
    // A script object of a ScriptableObject class; the caller destroys it.
    MonoBehaviour* MakeScriptObject(const char* className);

    // One frame: time, early delayed calls, a fixed step, Update, LateUpdate, end of frame.
    void Frame();
    void Frames(int count);

    // The call-backs the probes noted since the last take, comma separated.
    std::string TakeJournal();
    MonoObject* CallOnScript(MonoBehaviour& behaviour, const char* method, void** arguments = nullptr,
                             int argumentCount = 0);
    std::string CallStringOnScript(MonoBehaviour& behaviour, const char* method, void** arguments = nullptr,
                                   int argumentCount = 0);

    MonoManager* manager = nullptr;
    FixedStepClock clock;

private:
    MonoScript* ScriptFor(const char* className);
    MonoBehaviour* NewScriptComponent(GameObject& gameObject, const char* className);

    // Instance IDs of the script assets made for the probe classes.
    std::map<std::string, int32_t> m_Scripts;
    std::vector<int32_t> m_GameObjects;
};
