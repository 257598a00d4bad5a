// The collider base: owns the kit shape of a concrete collider, decides which actor holds it
// (the nearest active rigid body up the hierarchy, else a static actor of its own), applies
// material, trigger flag and layer, places the shape and follows activation and removal.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace PhysicsKit
{
class CCDSkeleton;
class Shape;
struct ShapeDesc;
} // namespace PhysicsKit

class Rigidbody;
class Transform;
struct Ray;

class Collider : public Component
{
    VORIX_ABSTRACT_OBJECT_CLASS(Collider, Component)

public:
    // The mask bit a collider adds when its own centre or direction changed.
    static constexpr int32_t kOwnOffsetChanged = static_cast<int32_t>(0x80000000u);

    Collider(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}
    ~Collider() override;

    // Class init: the "OnLayersChanged" and "ForceRecreateCollider" handlers.
    static void InitializeClass();

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void SupportedMessagesChanged(uint32_t mask) override;
    void Deactivate(DeactivateOperation operation) override;

    // What a concrete collider supplies.
    virtual void CreateShape() = 0;
    virtual void UpdateShapeSize() = 0;
    virtual void ReleaseShape();
    virtual void RecreateShape();
    virtual bool ComputeShapeToBodyMatrix(Transform& colliderTransform, Transform& bodyTransform, Matrix4x4f& out);
    virtual void SetStaticPoseFromTransform();
    virtual PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale);

    void SetMaterial(PhysicMaterial* material);
    PhysicMaterial* GetMaterial() const { return m_Material.Dereference(); }
    // The collider's own copy of its material, made on first use.
    PhysicMaterial* GetInstantiatedMaterial();
    int GetMaterialIndex() const;
    void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }

    PhysicsKit::Shape* GetShape() const { return m_Shape; }
    PhysicsKit::Shape* EnsureShape();
    void CreateShapeIfActive();
    // The rigid body whose actor holds the shape; null without a shape or for a static one.
    Rigidbody* GetAttachedRigidbody() const;
    void UpdateBodyMass();
    AABB GetBounds() const;
    // The closest point of the shape's world bounds to the point, and its squared distance.
    Vector3f ClosestPointOnBounds(const Vector3f& point, float& squaredDistance) const;
    // The ray against this collider's shape only.
    bool Raycast(const Ray& ray, float distance, RaycastHit& hit) const;

    // The re-posing of the shape after a transform change; the concrete classes route their
    // "OnTransformChanged" handlers here.
    void TransformChanged(int32_t mask);
    // Re-poses the shape (it must exist) on its body or in the world and resizes it after a
    // scale change; answers the body, or null for a static shape.
    Rigidbody* MoveShapeWithTransform(int32_t mask);

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

protected:
    // No dimension of a shape is smaller than this.
    static constexpr float kMinimumShapeSize = 0.00001f;

    // The transform-changed handler of a primitive collider class.
    static void RegisterTransformChangedHandler(int32_t classID);
    // What a new primitive collider fits itself to: the object's local bounds, or the unit box
    // at the origin when it has none.
    AABB LocalBoundsOrUnitBox() const;
    // Stores a new size of a primitive collider (dirty when it changed) and, with a shape,
    // resizes the shape and recomputes the body's mass.
    void ApplySize(float& field, float size);
    void ApplySize(Vector3f& field, const Vector3f& size);
    // Stores a new shape centre of a primitive collider (dirty when it changed) and moves the
    // shape to it.
    void ApplyCenter(Vector3f& field, const Vector3f& center);
    // The continuous-collision skeleton of a closed triangle mesh around the shape; null
    // without a physics kit.
    static PhysicsKit::CCDSkeleton* CreateSkeletonFromMesh(const Vector3f* points, uint32_t pointCount,
                                                           const uint32_t (*triangles)[3], uint32_t triangleCount);
    // Finishes a shape descriptor the concrete class filled and creates the shape.
    void CreateShapeFromDesc(PhysicsKit::ShapeDesc& desc, bool materialIndexSet);
    bool ComputeShapeToBodyMatrixWithCenter(Transform& colliderTransform, Transform& bodyTransform,
                                            const Vector3f& center, Matrix4x4f& out);
    void SetStaticPoseFromTransformWithCenter(const Vector3f& center);
    Transform& GetTransform() const;
    // For a shape that another kit object owns (a character controller's actor): the base
    // neither creates nor releases it.
    void SetExternallyOwnedShape(PhysicsKit::Shape* shape) { m_Shape = shape; }
    Rigidbody* FindAttachedRigidbody() const;
    // out = the body's world-to-local matrix (no scale) times the shape's world pose; false
    // (with the message) when the result is not finite.
    bool FinishShapeToBodyMatrix(const Matrix4x4f& worldPose, Transform& bodyTransform, Matrix4x4f& out);

private:
    template <class Size> void StoreSizeAndResize(Size& field, const Size& size);
    void AttachToBody(PhysicsKit::ShapeDesc& desc, Rigidbody& body);
    void CreateStaticActor(PhysicsKit::ShapeDesc& desc);

    PPtr<PhysicMaterial> m_Material;
    PhysicsKit::Shape* m_Shape = nullptr;
    bool m_IsTrigger = false;
};

template <class TransferFunction> inline void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material", 2048);
    transfer.Transfer(m_IsTrigger, "m_IsTrigger", 2048);
}

// The "OnTransformChanged" handler that every concrete collider class registers.
void ColliderTransformChangedHandler(Object* receiver, int32_t messageID, MessageData* data);

// Colliders leave their shapes alone while the physics manager writes poses back.
bool ColliderTransformMessagesEnabled();
