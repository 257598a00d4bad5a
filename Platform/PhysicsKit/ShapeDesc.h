// Shape descriptors: what a shape is made of when an actor is created or a shape added.
#pragma once

#include "Platform/PhysicsKit/KitRecords.h"
#include "Platform/PhysicsKit/PhysicsTypes.h"

#include <cstdint>

namespace PhysicsKit
{

class CCDSkeleton;
class ConvexMesh;
class TriangleMesh;

enum ShapeType : int
{
    kShapeSphere = 1,
    kShapeBox = 2,
    kShapeCapsule = 3,
    kShapeWheel = 4,
    kShapeConvex = 5,
    kShapeMesh = 6,
};

enum ShapeFlag : uint32_t
{
    kShapeTriggerOnEnter = 1,
    kShapeTriggerOnLeave = 2,
    kShapeTriggerOnStay = 4,
    kShapeTriggerEnable = 7,
    // Raycasts ignore the shape.
    kShapeDisableRaycasting = 0x40,
    // Continuous collision detection against moving bodies too, not only against static shapes.
    kShapeDynamicDynamicCCD = 0x2000,
};

// Capsule flag: the capsule stands for a swept segment (a ray-like shape).
constexpr uint32_t kCapsuleSweptShape = 1;
// Mesh flag: smooth contacts of spheres rolling over the mesh.
constexpr uint32_t kMeshSmoothSphereCollisions = 1;

// Number of collision groups; a shape's group selects a row of the group collision matrix.
constexpr uint32_t kCollisionGroupCount = 32;

struct ShapeDesc
{
    virtual ~ShapeDesc() = default;
    // True when the values can build a shape.
    virtual bool isValid() const;

    const ShapeType type;
    Mat34 localPose;
    uint32_t shapeFlags = 0;
    uint16_t group = 0;
    uint16_t materialIndex = 0;
    CCDSkeleton* ccdSkeleton = nullptr;
    void* userData = nullptr;

protected:
    explicit ShapeDesc(ShapeType shapeType) : type(shapeType) {}
    ShapeDesc(const ShapeDesc&) = default;
};

struct BoxShapeDesc : ShapeDesc
{
    BoxShapeDesc() : ShapeDesc(kShapeBox) {}
    bool isValid() const override;
    // Half extents.
    Vec3 dimensions{0.5f, 0.5f, 0.5f};
};

struct SphereShapeDesc : ShapeDesc
{
    SphereShapeDesc() : ShapeDesc(kShapeSphere) {}
    bool isValid() const override;
    float radius = 0.5f;
};

// A capsule along its local Y axis; height is the length of the segment between the two half spheres.
struct CapsuleShapeDesc : ShapeDesc
{
    CapsuleShapeDesc() : ShapeDesc(kShapeCapsule) {}
    bool isValid() const override;
    float radius = 0.5f;
    float height = 1.0f;
    uint32_t flags = 0;
};

struct ConvexShapeDesc : ShapeDesc
{
    ConvexShapeDesc() : ShapeDesc(kShapeConvex) {}
    bool isValid() const override;
    ConvexMesh* meshData = nullptr;
    uint32_t meshFlags = 0;
};

struct TriangleMeshShapeDesc : ShapeDesc
{
    TriangleMeshShapeDesc() : ShapeDesc(kShapeMesh) {}
    bool isValid() const override;
    TriangleMesh* meshData = nullptr;
    uint32_t meshFlags = 0;
    uint32_t meshPagingMode = 0;
};

// Wheel flags: slips are measured as velocities (m/s) instead of ratios and angles.
constexpr uint32_t kWheelLateralSlipVelocity = 2;
constexpr uint32_t kWheelLongitudalSlipVelocity = 4;

// A raycast wheel. In its local frame the axle is X, the rolling direction Z and the
// suspension runs from the shape's origin down along -Y.
struct WheelShapeDesc : ShapeDesc
{
    WheelShapeDesc() : ShapeDesc(kShapeWheel) {}
    bool isValid() const override;
    float radius = 1.0f;
    float suspensionTravel = 1.0f;
    // targetValue is the rest position as a fraction of the travel (0 fully extended).
    SpringDesc suspension;
    TireFunctionDesc longitudalTireForceFunction;
    TireFunctionDesc lateralTireForceFunction;
    float inverseWheelMass = 1.0f;
    uint32_t wheelFlags = 0;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;
};

} // namespace PhysicsKit
