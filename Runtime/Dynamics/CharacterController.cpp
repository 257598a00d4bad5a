// The character controller on the kit's controller: descriptor and rebuilds, moves with their
// velocity and flags, gravity for the simple move, transform following, the per-frame sync,
// and the process-wide manager, controller list and hit report.
#include "Runtime/Dynamics/CharacterController.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/Controller.h"
#include "Platform/PhysicsKit/ControllerDesc.h"
#include "Platform/PhysicsKit/ControllerManager.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/ControllerHitReport.h"
#include "Runtime/Dynamics/ControllerManagerAllocator.h"
#include "Runtime/Dynamics/PhysicsConversions.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/ObjectBounds.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/MathUtility.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
struct ManagerRelease
{
    void operator()(PhysicsKit::ControllerManager* manager) const { PhysicsKit::ReleaseControllerManager(*manager); }
};

// The kit manager and the allocator it was made with; the allocator outlives the manager.
struct ControllerManagerRecord
{
    ControllerManagerAllocator allocator;
    std::unique_ptr<PhysicsKit::ControllerManager, ManagerRelease> manager;
};

std::unique_ptr<ControllerManagerRecord>& ManagerRecord()
{
    static std::unique_ptr<ControllerManagerRecord> record;
    return record;
}

// The components that own a kit controller, in creation order.
ListHead<CharacterController>& ControllerList()
{
    static ListHead<CharacterController> list;
    return list;
}

ControllerHitReport& HitReport()
{
    static ControllerHitReport report;
    return report;
}

// Off while the per-frame sync writes the controllers' transforms.
bool& TransformHandlingEnabled()
{
    static bool enabled = true;
    return enabled;
}

void TransformChangedHandler(Object* receiver, int32_t /*messageID*/, MessageData* data)
{
    static_cast<CharacterController*>(receiver)->TransformChanged(data->GetInt());
}

PhysicsKit::ExtendedVec3 ToExtended(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

Vector3f FromExtended(const PhysicsKit::ExtendedVec3& v)
{
    return Vector3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// The slope limit as the kit takes it: the cosine of the angle, 0 (no limit) when negative.
float KitSlopeLimit(float degrees)
{
    return std::max(std::cos(degrees * 2.0f * kPI / 360.0f), 0.0f);
}
} // namespace

void CreateControllerManager()
{
    auto record = std::make_unique<ControllerManagerRecord>();
    record->manager.reset(PhysicsKit::CreateControllerManager(&record->allocator));
    ManagerRecord() = std::move(record);
}

// The kit releases every remaining controller with its manager: their components are told
// first, so that none keeps a controller or a shape that is gone.
void ReleaseControllerManager()
{
    if (ManagerRecord() == nullptr)
        return;
    while (!ControllerList().IsEmpty())
        ControllerList().Front()->GetData()->ReleaseShape();
    ManagerRecord().reset();
}

PhysicsKit::ControllerManager* GetControllerManager()
{
    return ManagerRecord() != nullptr ? ManagerRecord()->manager.get() : nullptr;
}

CharacterController::~CharacterController()
{
    ReleaseShape();
    m_ListNode.RemoveFromList();
}

void CharacterController::InitializeClass()
{
    GameObject::RegisterMessageHandler(ClassID::CharacterController, GetEngineMessages().transformChanged,
                                       &TransformChangedHandler, IntParameter);
}

void CharacterController::Reset()
{
    Collider::Reset();
    m_MinMoveDistance = 0.0f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_Center = Vector3f::zero;
}

// The capsule around the origin reaches the far corner of the local bounds; the centre is
// left as it is.
void CharacterController::ResetFromContext()
{
    Collider::ResetFromContext();
    AABB bounds;
    if (!GetObjectLocalBounds(*this, bounds))
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
        return;
    }
    const Vector3f far = bounds.m_Center + bounds.m_Extent;
    SetRadius(std::max(far.x, far.z));
    SetHeight(2.0f * far.y);
}

void CharacterController::GetGlobalExtents(float& radius, float& height) const
{
    const Vector3f scale = GetTransform().GetWorldScaleLossy();
    const float q = std::max(std::fabs(scale.x), std::fabs(scale.z)) * m_Radius;
    height = std::max(std::max(std::fabs(m_Height * scale.y), kMinimumShapeSize) - 2.0f * q, kMinimumShapeSize);
    radius = std::max(q, kMinimumShapeSize);
}

Vector3f CharacterController::GetWorldCenter() const
{
    return GetTransform().TransformPoint(m_Center);
}

// A component without manager or scene (physics did not start) stays without controller.
void CharacterController::CreateShape()
{
    PhysicsKit::CapsuleControllerDesc desc;
    desc.position = ToExtended(GetWorldCenter());
    desc.upDirection = PhysicsKit::kControllerUpY;
    desc.climbingMode = 1;
    desc.slopeLimit = KitSlopeLimit(m_SlopeLimit);
    desc.skinWidth = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.callback = &HitReport();
    desc.interactionFlag = PhysicsKit::kInteractionUseFilter;
    desc.userData = this;
    GetGlobalExtents(desc.radius, desc.height);

    ReleaseShape();
    PhysicsKit::ControllerManager* manager = GetControllerManager();
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (manager == nullptr || scene == nullptr)
        return;
    m_Controller = manager->createController(*scene, desc);
    if (m_Controller == nullptr)
        return;
    PhysicsKit::Actor* actor = m_Controller->getActor();
    PhysicsKit::Shape* shape = actor->getNbShapes() != 0 ? actor->getShapes()[0] : nullptr;
    if (shape != nullptr)
    {
        shape->userData = this;
        shape->setGroup(static_cast<uint16_t>(GetGameObject().GetLayer()));
    }
    SetExternallyOwnedShape(shape);
    m_Controller->setCollision(m_DetectCollisions);
    ControllerList().PushBack(m_ListNode);
}

void CharacterController::ReleaseShape()
{
    if (m_Controller == nullptr)
        return;
    if (m_InsideMove)
    {
        m_ReleaseAfterMove = true;
        return;
    }
    if (PhysicsKit::ControllerManager* manager = GetControllerManager())
        manager->releaseController(*m_Controller);
    m_Controller = nullptr;
    m_ListNode.RemoveFromList();
    SetExternallyOwnedShape(nullptr);
}

void CharacterController::UpdateShapeSize()
{
    if (m_Controller == nullptr)
        return;
    float radius = 0.0f;
    float height = 0.0f;
    GetGlobalExtents(radius, height);
    m_Controller->setRadius(radius);
    m_Controller->setHeight(height);
}

// The capsule always stands along the world Y axis: a rotation alone changes nothing.
void CharacterController::TransformChanged(int32_t mask)
{
    if (m_Controller == nullptr || !TransformHandlingEnabled() || !ColliderTransformMessagesEnabled())
        return;
    if ((mask & Transform::ScaleChanged) != 0)
        UpdateShapeSize();
    if ((mask & Transform::PositionChanged) != 0)
    {
        m_Controller->setPosition(ToExtended(GetWorldCenter()));
        m_FallSpeed = 0.0f;
    }
}

int32_t CharacterController::Move(const Vector3f& displacement)
{
    if (m_Controller == nullptr)
        return 0;
    const Vector3f oldPosition = FromExtended(m_Controller->getDebugPosition());
    m_Controller->reportSceneChanged();
    const uint32_t activeGroups =
        GetPhysicsManager().GetLayerCollisionMask(static_cast<int>(GetGameObject().GetLayer()));
    uint32_t flags = 0;
    // The kit calls the hit report, and through it the scripts, during this move: they may
    // not destroy objects immediately, and a release they cause waits for the move's end.
    const bool destructionWasDisabled = IsImmediateDestructionDisabled();
    SetImmediateDestructionDisabled(true);
    m_InsideMove = true;
    m_Controller->move(ToKit(displacement), activeGroups, m_MinMoveDistance, flags, 1.0f);
    m_InsideMove = false;
    SetImmediateDestructionDisabled(destructionWasDisabled);
    if (m_ReleaseAfterMove)
    {
        m_ReleaseAfterMove = false;
        ReleaseShape();
        return static_cast<int32_t>(flags);
    }
    m_CollisionFlags = static_cast<int32_t>(flags);
    if ((m_CollisionFlags & kCollidedBelow) != 0 && m_FallSpeed < 0.0f)
        m_FallSpeed = 0.0f;
    const Vector3f newPosition = FromExtended(m_Controller->getDebugPosition());
    m_Velocity = (newPosition - oldPosition) * GetTimeManager().GetInvDeltaTime();
    Transform& transform = GetTransform();
    const Vector3f centerOffset = GetWorldCenter() - transform.GetPosition();
    transform.SetPositionSilently(newPosition - centerOffset);
    return m_CollisionFlags;
}

// While airborne the horizontal input is ignored: the last grounded horizontal speed carries on.
bool CharacterController::SimpleMove(const Vector3f& speed)
{
    const float deltaTime = GetTimeManager().GetDeltaTime();
    m_FallSpeed += deltaTime * GetPhysicsManager().GetGravity().y;
    Vector3f displacement;
    if (IsGrounded())
    {
        m_LastGroundedVelocity = Vector3f(speed.x, m_FallSpeed, speed.z);
        displacement = m_LastGroundedVelocity;
    }
    else
    {
        displacement = Vector3f(m_LastGroundedVelocity.x, m_FallSpeed, m_LastGroundedVelocity.z);
    }
    Move(displacement * deltaTime);
    return IsGrounded();
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    SetDirty();
    UpdateShapeSize();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    SetDirty();
    UpdateShapeSize();
}

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Controller != nullptr)
        CreateShape();
    SetDirty();
}

void CharacterController::SetSlopeLimit(float degrees)
{
    m_SlopeLimit = degrees;
    SetDirty();
    if (m_Controller != nullptr)
        CreateShape();
}

void CharacterController::SetStepOffset(float offset)
{
    m_StepOffset = offset;
    SetDirty();
    if (m_Controller != nullptr)
        m_Controller->setStepOffset(offset);
}

void CharacterController::SetDetectCollisions(bool detect)
{
    m_DetectCollisions = detect;
    if (m_Controller != nullptr)
        m_Controller->setCollision(detect);
}

void CharacterController::SyncControllers()
{
    PhysicsKit::ControllerManager* manager = GetControllerManager();
    if (manager == nullptr)
        return;
    TransformHandlingEnabled() = false;
    manager->updateControllers();
    for (ListNode<CharacterController>& node : ControllerList())
    {
        CharacterController& controller = *node.GetData();
        Transform& transform = controller.GetTransform();
        const Vector3f centerOffset = controller.GetWorldCenter() - transform.GetPosition();
        transform.SetPosition(FromExtended(controller.m_Controller->getFilteredPosition()) - centerOffset);
    }
    TransformHandlingEnabled() = true;
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(CharacterController)
