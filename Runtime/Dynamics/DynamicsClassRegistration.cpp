// The physics classes with their class callbacks: the manager starts and stops the kit, the
// components register their message handlers; audio sources take their rigid body's velocity.
#include "Runtime/Dynamics/DynamicsClassRegistration.h"

#include "Runtime/Audio/AudioHooks.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/FixedJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Dynamics/WheelCollider.h"

namespace
{
// Connects the physics classes to the class registry and gives audio a function for reading a
// body's velocity. Registration passes each class's static callbacks, where it has some, and
// finally stores the velocity function in the shared audio hooks. That function reports through
// its return value whether the game object has a rigid body.
bool AttachedRigidbodyVelocity(const GameObject& gameObject, Vector3f& velocity)
{
    // Looked up anew on each call, so a body added or removed later is noticed at the next query.
    const Rigidbody* body = gameObject.QueryComponent<Rigidbody>();
    // The output is left untouched here, so a caller must check the result before it uses the
    // velocity.
    if (body == nullptr)
        return false;
    velocity = body->GetVelocity();
    return true;
}
} // namespace

void RegisterDynamicsClasses()
{
    RegisterClassCallbacksOf<Rigidbody>(&Rigidbody::InitializeClass);
    // The one class here with a second callback: whatever InitializePhysics sets up is torn down
    // by CleanupPhysics.
    RegisterClassCallbacksOf<PhysicsManager>(&PhysicsManager::InitializePhysics, &PhysicsManager::CleanupPhysics);
    RegisterClassCallbacksOf<Collider>(&Collider::InitializeClass);
    RegisterClassCallbacksOf<BoxCollider>(&BoxCollider::InitializeClass);
    RegisterClassCallbacksOf<PhysicMaterial>();
    RegisterClassCallbacksOf<SphereCollider>(&SphereCollider::InitializeClass);
    RegisterClassCallbacksOf<CapsuleCollider>(&CapsuleCollider::InitializeClass);
    RegisterClassCallbacksOf<RaycastCollider>(&RaycastCollider::InitializeClass);
    RegisterClassCallbacksOf<MeshCollider>(&MeshCollider::InitializeClass);
    RegisterClassCallbacksOf<CharacterController>(&CharacterController::InitializeClass);
    RegisterClassCallbacksOf<WheelCollider>(&WheelCollider::InitializeClass);
    // The constant force and the joints are registered without callbacks, as the physic material
    // is above.
    RegisterClassCallbacksOf<ConstantForce>();
    RegisterClassCallbacksOf<Joint>();
    RegisterClassCallbacksOf<HingeJoint>();
    RegisterClassCallbacksOf<FixedJoint>();
    RegisterClassCallbacksOf<SpringJoint>();
    RegisterClassCallbacksOf<CharacterJoint>();
    RegisterClassCallbacksOf<ConfigurableJoint>();
    // This assignment replaces any function the hook held before.
    GetAudioHooks().rigidbodyVelocity = &AttachedRigidbodyVelocity;
}
