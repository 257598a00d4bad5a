// The raycast collider: a line segment instead of a volume, hanging from its centre along the
// game object's negative Y axis for its length. On the kit it is a capsule of almost no radius;
// it collides like any collider but never adds to its rigid body's mass.
#pragma once

#include "Runtime/Dynamics/Collider.h"

class RaycastCollider : public Collider
{
    VORIX_OBJECT_CLASS(RaycastCollider, Collider)

public:
    RaycastCollider(BaseAllocator* allocator, ObjectCreationMode mode) : Collider(allocator, mode) {}

    // Class init: the "OnTransformChanged" handler.
    static void InitializeClass();

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void Reset() override;
    void ResetFromContext() override;

    void CreateShape() override;
    void UpdateShapeSize() override;
    bool ComputeShapeToBodyMatrix(Transform& colliderTransform, Transform& bodyTransform, Matrix4x4f& out) override;
    void SetStaticPoseFromTransform() override;

    // Changes the kit height only; the shape's middle follows at the next centre or transform change.
    void SetLength(float length);
    float GetLength() const { return m_Length; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    // The scaled length, at least 0.00001.
    float GetGlobalLength() const;
    // The middle of the segment, turned so that the kit capsule's axis runs along local -Y.
    Matrix4x4f GetWorldMatrix() const;
    // Re-poses the shape; the size follows a scale change. The mass never changes.
    void TransformChanged(int32_t mask);

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    Vector3f m_Center = Vector3f::zero;
    float m_Length = 1.0f;
};

template <class TransferFunction> inline void RaycastCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center", 2048);
    transfer.Transfer(m_Length, "m_Length", 2048);
}
