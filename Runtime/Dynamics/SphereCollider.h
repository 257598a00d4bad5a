// The sphere collider: a kit sphere of the given radius and centre, scaled by the largest
// component of the transform's scale.
#pragma once

#include "Runtime/Dynamics/Collider.h"

// Stores an unscaled radius and centre and overrides the collider's hooks for creating, resizing
// and placing the shape. Both values are serialized as they are; the transform's scale enters only
// when GetGlobalRadius is asked for the kit's size, so GetRadius can differ from the radius the
// kit holds.
class SphereCollider : public Collider
{
    VORIX_OBJECT_CLASS(SphereCollider, Collider)

public:
    SphereCollider(BaseAllocator* allocator, ObjectCreationMode mode) : Collider(allocator, mode) {}

    // Class init: the "OnTransformChanged" handler.
    static void InitializeClass();

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void Reset() override;
    void ResetFromContext() override;

    void CreateShape() override;
    void UpdateShapeSize() override;
    bool ComputeShapeToBodyMatrix(Transform& colliderTransform, Transform& bodyTransform, Matrix4x4f& out) override;
    void SetStaticPoseFromTransform() override;
    PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale) override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    // Never below 0.00001.
    float GetGlobalRadius() const;

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // Matches the value in Reset, so a new collider starts with diameter 1.
    float m_Radius = 0.5f;
    Vector3f m_Center;
};

template <class TransferFunction> inline void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // Keep this between the base fields and the radius: moving it would change the layout of
    // stored data.
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", 2048);
    transfer.Transfer(m_Center, "m_Center");
}
