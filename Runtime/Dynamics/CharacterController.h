// The character controller: an upright capsule that scripts move by displacement (or by a
// speed with gravity) and that slides along the world on the kit's character controller,
// with a step offset and a slope limit. The component follows the kit after each move, keeps
// the velocity and collision flags of the last move and turns every touched shape into
// "OnControllerColliderHit".
#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Utilities/LinkedList.h"

namespace PhysicsKit
{
class Controller;
class ControllerManager;
} // namespace PhysicsKit

class CharacterController : public Collider
{
    VORIX_OBJECT_CLASS(CharacterController, Collider)

public:
    // The kit's move result bits.
    enum CollisionFlags : int32_t
    {
        kCollidedSides = 1,
        kCollidedAbove = 2,
        kCollidedBelow = 4,
    };

    CharacterController(BaseAllocator* allocator, ObjectCreationMode mode) : Collider(allocator, mode), m_ListNode(this)
    {
    }
    // The base's destructor cannot reach this class's release, which owns the kit controller.
    ~CharacterController() override;

    // Class init: the "OnTransformChanged" handler.
    static void InitializeClass();

    void Reset() override;
    void ResetFromContext() override;

    void CreateShape() override;
    void UpdateShapeSize() override;
    void ReleaseShape() override;

    // Returns the collision flags; without a kit controller 0 and nothing changes.
    int32_t Move(const Vector3f& displacement);
    // Horizontal speed with gravity; answers whether the move ended on the ground.
    bool SimpleMove(const Vector3f& speed);
    bool IsGrounded() const { return (m_CollisionFlags & kCollidedBelow) != 0; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    int32_t GetCollisionFlags() const { return m_CollisionFlags; }
    float GetFallSpeed() const { return m_FallSpeed; }

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetSlopeLimit(float degrees);
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetStepOffset(float offset);
    float GetStepOffset() const { return m_StepOffset; }
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    float GetSkinWidth() const { return m_SkinWidth; }
    float GetMinMoveDistance() const { return m_MinMoveDistance; }

    // The kit radius and the kit height (the cylinder between the half spheres), as the
    // capsule collider scales them.
    void GetGlobalExtents(float& radius, float& height) const;
    Vector3f GetWorldCenter() const;
    PhysicsKit::Controller* GetKitController() const { return m_Controller; }

    void TransformChanged(int32_t mask);

    // After the scripts' Update: the kit filters every controller's position, and each
    // controller's transform follows it with a change message.
    static void SyncControllers();

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    float m_MinMoveDistance = 0.0f;
    float m_SkinWidth = 0.08f;
    float m_SlopeLimit = 45.0f;
    float m_StepOffset = 0.3f;
    float m_Height = 2.0f;
    float m_Radius = 0.3f;
    Vector3f m_Center;

    PhysicsKit::Controller* m_Controller = nullptr;
    bool m_DetectCollisions = true;
    float m_FallSpeed = 0.0f;
    Vector3f m_Velocity;
    Vector3f m_LastGroundedVelocity;
    int32_t m_CollisionFlags = 0;
    // The kit controller must outlive its own move: a release asked for by a script during the
    // move's hit messages waits until the move returns.
    bool m_InsideMove = false;
    bool m_ReleaseAfterMove = false;
    ListNode<CharacterController> m_ListNode;
};

// The process-wide controller manager, made at physics start-up and released (with every
// kit controller still alive) at physics clean-up; null outside that time.
void CreateControllerManager();
void ReleaseControllerManager();
PhysicsKit::ControllerManager* GetControllerManager();

// Only the component's own field of the collider base is part of the serialized form.
template <class TransferFunction> inline void CharacterController::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Align();
    transfer.Transfer(m_Height, "m_Height", 2048);
    transfer.Transfer(m_Radius, "m_Radius", 2048);
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", 2048);
    transfer.Transfer(m_StepOffset, "m_StepOffset", 2048);
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", 2048);
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center");
}
