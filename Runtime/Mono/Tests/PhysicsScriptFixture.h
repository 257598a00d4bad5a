// A script scene with a physics manager of its own, stepped at 50 fixed steps a second.
#pragma once

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

class PhysicsScriptFixture : public ScriptSceneFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    PhysicsManager* physics = nullptr;
};
