// The rigid body: makes its game object a dynamic body of the physics world. It owns one kit
// actor with a body, mirrors its settings into it, parks the actor while the game object is
// inactive, keeps its interpolation record and depth bucket, and follows transform changes.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Dynamics/InterpolationRecord.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace PhysicsKit
{
class Actor;
}

class Transform;

class Rigidbody : public Component
{
    VORIX_OBJECT_CLASS(Rigidbody, Component)

public:
    enum Interpolation : uint8_t
    {
        kNoInterpolation = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };
    enum CollisionDetection : int
    {
        kCollisionDetectionDiscrete = 0,
        // Continuous against static geometry.
        kCollisionDetectionContinuous = 1,
        // Continuous against moving bodies too.
        kCollisionDetectionContinuousDynamic = 2,
    };

    Rigidbody(BaseAllocator* allocator, ObjectCreationMode mode);
    ~Rigidbody() override;

    // Class init: the "OnTransformChanged" handler.
    static void InitializeClass();

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void Reset() override;
    void SupportedMessagesChanged(uint32_t mask) override;
    void Deactivate(DeactivateOperation operation) override;

    // Builds the actor, or moves it with its body state between the main scene (activate)
    // and the parking scene.
    void Create(bool activate);
    void ReleaseActor();
    void UpdateMassDistribution();
    void OnTransformChanged(int32_t mask);
    // Places the actor at the transform's pose (a kinematic body's target too).
    void SetPoseFromTransform();

    PhysicsKit::Actor* GetActor() const { return m_Actor; }
    bool IsInMainScene() const { return m_InMainScene; }
    bool IsReleasing() const { return m_Releasing; }
    bool IsKinematicTargetSet() const { return m_KinematicTargetSet != 0; }
    Transform& GetTransform() const;

    void SetMass(float mass);
    float GetMass() const;
    void SetDrag(float drag);
    float GetDrag() const;
    void SetAngularDrag(float drag);
    float GetAngularDrag() const;
    void SetUseGravity(bool use);
    bool GetUseGravity() const;
    void SetIsKinematic(bool kinematic);
    bool IsKinematic() const;
    void SetFreezeRotation(bool freeze);
    bool GetFreezeRotation() const;
    void SetCollisionDetectionMode(int mode);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetInterpolation(int mode);
    int GetInterpolation() const { return m_Interpolate; }

    void SetVelocity(const Vector3f& velocity);
    Vector3f GetVelocity() const;
    // Radians per second.
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetCenterOfMass(const Vector3f& center);
    Vector3f GetCenterOfMass() const;
    Vector3f GetWorldCenterOfMass() const;
    void SetInertiaTensor(const Vector3f& tensor);
    Vector3f GetInertiaTensor() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    Quaternionf GetInertiaTensorRotation() const;
    void SetDensity(float density);
    void SetMaxAngularVelocity(float velocity);
    float GetMaxAngularVelocity() const;
    void SetSleepVelocity(float velocity);
    float GetSleepVelocity() const;
    void SetSleepAngularVelocity(float velocity);
    float GetSleepAngularVelocity() const;
    void SetSolverIterationCount(int count);
    int GetSolverIterationCount() const;
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const;
    void SetUseConeFriction(bool use);
    bool GetUseConeFriction() const;
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);

    // Force modes go to the kit unchanged (0 force, 1 impulse, 2 velocity change, 3 smooth
    // impulse, 4 smooth velocity change, 5 acceleration); kinematic bodies ignore forces.
    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode);
    void AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode);
    Vector3f GetPointVelocity(const Vector3f& point) const;
    Vector3f GetRelativePointVelocity(const Vector3f& point) const;
    // The closest point of the shapes' world bounds (the world centre of mass without shapes).
    Vector3f ClosestPointOnBounds(const Vector3f& point, float& squaredDistance) const;

    // The body's shapes swept along the unit direction; the all-hits array is reused.
    bool SweepTest(const Vector3f& direction, float distance, RaycastHit& hit) const;
    const std::vector<RaycastHit>& SweepTestAll(const Vector3f& direction, float distance) const;

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void UpdateInterpolationRecord();
    void UpdateDepthBucket();
    void SkipInterpolationThisFrame();
    void ApplyBodyFlag(uint32_t flag, bool raise);
    bool ReadBodyFlag(uint32_t flag) const;

    ListNode<Rigidbody> m_DepthBucketNode;
    PhysicsKit::Actor* m_Actor = nullptr;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_InMainScene = false;
    bool m_MassFromShapes = true;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    bool m_FreezeRotation = false;
    int m_CollisionDetection = kCollisionDetectionDiscrete;
    int m_AppliedCollisionDetection = kCollisionDetectionDiscrete;
    bool m_Releasing = false;
    uint8_t m_Interpolate = kNoInterpolation;
    int m_KinematicTargetSet = 0;
    std::unique_ptr<InterpolationRecord> m_InterpolationRecord;
};

template <class TransferFunction> inline void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mass, "m_Mass", 2048);
    transfer.Transfer(m_Drag, "m_Drag", 2048);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", 2048);
    transfer.Transfer(m_UseGravity, "m_UseGravity", 2048);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_FreezeRotation, "m_FreezeRotation");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}
