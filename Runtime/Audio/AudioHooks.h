// What the audio classes ask of the libraries above them: the physics integration fills its
// entry in its class registration. Without it every source takes its velocity from its motion.
#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/HookTable.h"

class GameObject;

struct AudioHooks : HookTable
{
    AudioHooks() : HookTable("AudioHooks") {}

    // The linear velocity of the rigid body on the game object; false when it has none.
    Hook<bool(const GameObject& gameObject, Vector3f& velocity)> rigidbodyVelocity{*this, "rigidbodyVelocity"};
};

// The process-wide hooks.
inline AudioHooks& GetAudioHooks()
{
    static AudioHooks hooks;
    return hooks;
}
