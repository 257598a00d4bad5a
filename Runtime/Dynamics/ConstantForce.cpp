// The constant force's fixed-step push and its membership in the fixed-step behaviour pass.
#include "Runtime/Dynamics/ConstantForce.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Runtime/BaseClasses/FixedBehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/Rigidbody.h"

namespace
{
// Constant forces run before the behaviours of key 0 in the fixed-step pass.
constexpr int32_t kConstantForceKey = -1;
} // namespace

ConstantForce::ConstantForce(BaseAllocator* allocator, ObjectCreationMode mode)
    : Behaviour(allocator, mode), m_FixedUpdateNode(this)
{
}

ConstantForce::~ConstantForce()
{
    m_FixedUpdateNode.RemoveFromList();
}

void ConstantForce::Reset()
{
    Behaviour::Reset();
    m_Force = Vector3f::zero;
    m_RelativeForce = Vector3f::zero;
    m_Torque = Vector3f::zero;
    m_RelativeTorque = Vector3f::zero;
}

void ConstantForce::AddToManager()
{
    auto* manager =
        static_cast<FixedBehaviourManager*>(LookupManagerFromContext(ManagerContext::kFixedBehaviourManager));
    if (manager != nullptr)
        manager->AddBehaviour(m_FixedUpdateNode, kConstantForceKey);
}

void ConstantForce::RemoveFromManager()
{
    m_FixedUpdateNode.RemoveFromList();
}

// A game object that lost its rigid body after all is simply not pushed. The rigid body
// ignores forces on a kinematic body.
void ConstantForce::FixedUpdate()
{
    Rigidbody* body = GetGameObject().QueryComponent<Rigidbody>();
    if (body == nullptr)
        return;
    body->AddForce(m_Force, PhysicsKit::kForce);
    body->AddRelativeForce(m_RelativeForce, PhysicsKit::kForce);
    body->AddTorque(m_Torque, PhysicsKit::kForce);
    body->AddRelativeTorque(m_RelativeTorque, PhysicsKit::kForce);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)
