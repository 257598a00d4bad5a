// A shape of an actor. Physical shapes collide; trigger shapes only report overlaps;
// wheel shapes are raycast wheels that push their body.
#pragma once

#include "Platform/PhysicsKit/PhysicsTypes.h"
#include "Platform/PhysicsKit/ShapeDesc.h"
#include "Platform/PhysicsKit/UserReports.h"

#include <cstdint>
#include <memory>

class btCollisionObject;
class btCollisionShape;
class btTransform;

namespace PhysicsKit
{

class Actor;
class BoxShape;
class CapsuleShape;
class ConvexShape;
class SphereShape;
class TriangleMeshShape;
class WheelShape;
struct ShapeBullet;

class Shape
{
public:
    virtual ~Shape();
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    void* userData = nullptr;

    Actor& getActor() const { return m_Actor; }
    ShapeType getType() const { return m_Type; }

    void setGroup(uint16_t group);
    uint16_t getGroup() const { return m_Group; }
    void setMaterial(uint16_t materialIndex);
    uint16_t getMaterial() const { return m_MaterialIndex; }
    void setFlag(ShapeFlag flag, bool value);
    bool getFlag(ShapeFlag flag) const { return (m_Flags & flag) != 0; }

    // Pose in the actor's frame.
    void setLocalPose(const Mat34& pose);
    Mat34 getLocalPose() const { return m_LocalPose; }
    // World pose; setting it changes the local pose, the actor stays where it is.
    void setGlobalPose(const Mat34& pose);
    Mat34 getGlobalPose() const;

    void getWorldBounds(Bounds3& bounds) const;
    // The ray against this shape only; firstHit accepts any hit instead of the closest.
    bool raycast(const Ray& worldRay, float maxDist, RaycastHit& hit, bool firstHit) const;
    bool checkOverlapSphere(const Sphere& worldSphere) const;
    CCDSkeleton* getCCDSkeleton() const { return m_Skeleton; }

    virtual BoxShape* isBox() { return nullptr; }
    virtual SphereShape* isSphere() { return nullptr; }
    virtual CapsuleShape* isCapsule() { return nullptr; }
    virtual WheelShape* isWheel() { return nullptr; }
    virtual ConvexShape* isConvexMesh() { return nullptr; }
    virtual TriangleMeshShape* isTriangleMesh() { return nullptr; }

    // Kit-internal.
    uint32_t GetId() const { return m_Id; }
    bool IsTrigger() const { return (m_Flags & kShapeTriggerEnable) != 0 && m_Type != kShapeWheel; }
    bool IsPhysical() const { return !IsTrigger() && m_Type != kShapeWheel; }
    ShapeBullet& GetBullet() const { return *m_Bullet; }
    // The Bullet shape standing for this shape (null for wheels).
    btCollisionShape* GetCollisionShape() const;
    // The Bullet object holding the shape: its own for a trigger, else its actor's body.
    btCollisionObject* GetCollisionObject() const;
    // World transform of the Bullet shape.
    btTransform GetShapeWorldTransform() const;
    // Builds the Bullet shape from the current dimensions.
    void BuildCollisionShape();
    // Mass properties of the volume in the shape frame (false when the shape has no volume).
    virtual bool GetVolumeProperties(float& volume, Vec3& inertiaPerMass) const;
    void ReleaseResources();
    // Creates, updates or removes the separate collision object of a trigger shape; called
    // by the actor while its objects are out of the world.
    void UpdateTriggerObject();
    void SetChildIndex(int index) { m_ChildIndex = index; }
    int GetChildIndex() const { return m_ChildIndex; }

protected:
    Shape(Actor& actor, uint32_t id, const ShapeDesc& desc);
    virtual std::unique_ptr<btCollisionShape> CreateCollisionShape() const = 0;
    // Rebuilds the Bullet shape after a dimension change.
    void DimensionsChanged();

private:
    Actor& m_Actor;
    uint32_t m_Id;
    ShapeType m_Type;
    uint16_t m_Group;
    uint16_t m_MaterialIndex;
    uint32_t m_Flags;
    Mat34 m_LocalPose;
    CCDSkeleton* m_Skeleton;
    int m_ChildIndex = -1;
    std::unique_ptr<ShapeBullet> m_Bullet;
};

} // namespace PhysicsKit
