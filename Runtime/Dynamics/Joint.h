// The joint base: ties the rigid body of its game object to a connected rigid body or to the
// world through one kit joint, which it builds from its settings whenever the component
// becomes active or the connected body changes. The concrete joints add their kit joint type,
// limits, springs, motors and drives.
#pragma once

#include "Platform/PhysicsKit/D6Joint.h"
#include "Platform/PhysicsKit/DistanceJoint.h"
#include "Platform/PhysicsKit/RevoluteJoint.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

#include <limits>

// The kit joint class that each kit descriptor type builds.
template <class Desc> struct KitJointOf;
template <> struct KitJointOf<PhysicsKit::RevoluteJointDesc>
{
    using Type = PhysicsKit::RevoluteJoint;
    static Type* Cast(PhysicsKit::Joint& joint) { return joint.isRevoluteJoint(); }
};
template <> struct KitJointOf<PhysicsKit::DistanceJointDesc>
{
    using Type = PhysicsKit::DistanceJoint;
    static Type* Cast(PhysicsKit::Joint& joint) { return joint.isDistanceJoint(); }
};
template <> struct KitJointOf<PhysicsKit::D6JointDesc>
{
    using Type = PhysicsKit::D6Joint;
    static Type* Cast(PhysicsKit::Joint& joint) { return joint.isD6Joint(); }
};

class Joint : public Component
{
    VORIX_ABSTRACT_OBJECT_CLASS(Joint, Component)

public:
    // Which frames FillAnchorsAndAxes writes.
    enum FrameParts : int
    {
        kFrameAxes = 1,
        kFrameAnchor = 2,
        kFrameAnchorAndAxes = 3,
    };

    Joint(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}
    ~Joint() override;

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;

    virtual void SetAxis(const Vector3f& axis) = 0;
    virtual void SetAnchor(const Vector3f& anchor) = 0;
    // The anchor, axis and normal in world space.
    virtual void CalculateWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal);
    // Builds the kit joint, or updates the one there is, from every setting.
    virtual void Create() = 0;

    // 0 connects the joint to the world.
    void SetConnectedBody(int32_t instanceID);
    Rigidbody* GetConnectedBody() const { return m_ConnectedBody.Dereference(); }
    // +infinity never breaks.
    void SetBreakForce(float force);
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakTorque(float torque);
    float GetBreakTorque() const { return m_BreakTorque; }
    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetAxis() const { return m_Axis; }

    void ReleaseJoint();
    PhysicsKit::Joint* GetKitJoint() const { return m_Joint; }
    // The kit broke the joint and releases it itself: the component lets go without releasing.
    void ForgetBrokenKitJoint() { m_Joint = nullptr; }

protected:
    // The kit joint as the class of the descriptor type; null when there is none.
    template <class Desc> typename KitJointOf<Desc>::Type* GetKitJointAs() const
    {
        return m_Joint != nullptr ? KitJointOf<Desc>::Cast(*m_Joint) : nullptr;
    }
    // The kit joint's present descriptor when it simulates, so that actors and frames it
    // holds are the starting point of a re-application.
    template <class Desc> void ReadSimulatingDesc(Desc& desc) const
    {
        auto* kitJoint = GetKitJointAs<Desc>();
        if (kitJoint != nullptr && kitJoint->getState() == PhysicsKit::kJointSimulating)
            kitJoint->saveToDesc(desc);
    }
    // Fills the common part of the descriptor and loads it into the kit joint, or creates one.
    template <class Desc> void CommitDesc(Desc& desc, bool swapBodies)
    {
        if (!SetupJointDesc(desc, swapBodies))
            return;
        LoadOrCreate(desc);
    }
    template <class Desc> void LoadOrCreate(const Desc& desc)
    {
        if (auto* kitJoint = GetKitJointAs<Desc>())
            kitJoint->loadFromDesc(desc);
        else if (PhysicsKit::Scene* scene = GetPhysicsScene())
            m_Joint = scene->createJoint(desc);
    }
    // The anchor and axis setters of a running joint: the kit's descriptor with new frames.
    template <class Desc> void ApplyFrames(int parts)
    {
        auto* kitJoint = GetKitJointAs<Desc>();
        if (kitJoint == nullptr || !IsActive())
            return;
        Desc desc;
        kitJoint->saveToDesc(desc);
        FillAnchorsAndAxes(desc, parts);
        kitJoint->loadFromDesc(desc);
    }

    // Actors, break limits and user data, and the frames unless the kit joint keeps its own;
    // false when the game object has no usable body. framesFilled tells whether the frames
    // were written.
    bool SetupJointDesc(PhysicsKit::JointDesc& desc, bool swapBodies, bool* framesFilled = nullptr);
    void FillAnchorsAndAxes(PhysicsKit::JointDesc& desc, int parts);
    // The connected body when it takes part in the kit joint (it exists and is active).
    Rigidbody* GetActiveConnectedBody() const;
    Transform& GetTransform() const;

    template <class TransferFunction> void TransferHead(TransferFunction& transfer, bool anchor, bool axis);
    template <class TransferFunction> void TransferTail(TransferFunction& transfer);

    Vector3f m_Anchor = Vector3f::zero;
    Vector3f m_Axis = Vector3f::xAxis;

private:
    PhysicsKit::Joint* m_Joint = nullptr;
    bool m_DidSetupAxes = false;
    float m_BreakForce = std::numeric_limits<float>::infinity();
    float m_BreakTorque = std::numeric_limits<float>::infinity();
    PPtr<Rigidbody> m_ConnectedBody;
};

// The fields every joint writes before its own; the fixed joint leaves out the anchor and the
// axis, the spring joint the axis.
template <class TransferFunction> inline void Joint::TransferHead(TransferFunction& transfer, bool anchor, bool axis)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", 2048);
    if (anchor)
        transfer.Transfer(m_Anchor, "m_Anchor", 2048);
    if (axis)
        transfer.Transfer(m_Axis, "m_Axis", 2048);
}

template <class TransferFunction> inline void Joint::TransferTail(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
}
