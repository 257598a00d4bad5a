// The capsule collider: a kit capsule of the given radius, height, axis direction and
// centre; the radius scales with the larger of the X and Z scales, the height with Y.
#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Math/Quaternion.h"

class CapsuleCollider : public Collider
{
    VORIX_OBJECT_CLASS(CapsuleCollider, Collider)

public:
    CapsuleCollider(BaseAllocator* allocator, ObjectCreationMode mode) : Collider(allocator, mode) {}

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
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    // 0 along local X, 2 along Z, anything else along Y.
    int GetDirection() const { return m_Direction; }
    void SetDirection(int direction);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    // The kit radius and the kit height (the cylinder between the two half spheres).
    void GetGlobalExtents(float& radius, float& height) const;

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // Turns the kit's Y-axis capsule onto the chosen local axis.
    Quaternionf GetDirectionRotation() const;
    Matrix4x4f GetWorldPose() const;

    float m_Radius = 0.5f;
    float m_Height = 1.0f;
    int m_Direction = 1;
    Vector3f m_Center;
};

template <class TransferFunction> inline void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", 2048);
    transfer.Transfer(m_Height, "m_Height", 2048);
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
}
