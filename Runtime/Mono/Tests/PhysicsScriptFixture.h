// A script scene with a physics manager of its own, stepped at 50 fixed steps a second.
#pragma once

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

// Puts a fresh physics manager into the manager context (50 fixed steps a second) and takes
// it out again; for fixtures that need physics on top of another set-up.
PhysicsManager* InstallTestPhysicsManager();
void RemoveTestPhysicsManager(PhysicsManager*& physics);

class PhysicsScriptFixture : public ScriptSceneFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    PhysicsManager* physics = nullptr;
};
