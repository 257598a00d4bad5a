// The box collider: a kit box of the given size and centre, scaled by the transform.
#pragma once

#include "Runtime/Dynamics/Collider.h"

class BoxCollider : public Collider
{
    VORIX_OBJECT_CLASS(BoxCollider, Collider)

public:
    BoxCollider(BaseAllocator* allocator, ObjectCreationMode mode) : Collider(allocator, mode) {}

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

    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    // The kit half extents: half the size times the absolute world scale.
    Vector3f GetGlobalExtents() const;

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    Vector3f m_Center;
    Vector3f m_Size = Vector3f::one;
};

template <class TransferFunction> inline void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Align();
    transfer.Transfer(m_Size, "m_Size", 2048);
    transfer.Transfer(m_Center, "m_Center");
}
