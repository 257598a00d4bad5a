// An actor of a scene: static (no body) or with a body (dynamic or kinematic), holding
// its shapes. Poses are the actor's frame; the body's centre of mass sits at the mass-local pose.
#pragma once

#include "Platform/PhysicsKit/ActorDesc.h"
#include "Platform/PhysicsKit/PhysicsTypes.h"
#include "Platform/PhysicsKit/UserReports.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace PhysicsKit
{
enum Parameter : int;

class Joint;
class Scene;
class Shape;
struct ActorBody;
struct ShapeDesc;

enum ForceMode : int
{
    kForce = 0,
    kImpulse = 1,
    kVelocityChange = 2,
    kSmoothImpulse = 3,
    kSmoothVelocityChange = 4,
    kAcceleration = 5,
};

class Actor
{
public:
    Actor(Scene& scene, uint32_t id, const ActorDesc& desc);
    ~Actor();
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    void* userData = nullptr;

    Scene& getScene() const { return m_Scene; }
    bool isDynamic() const { return m_Dynamic; }
    uint32_t getNbShapes() const { return static_cast<uint32_t>(m_ShapePointers.size()); }
    Shape* const* getShapes() const { return m_ShapePointers.data(); }
    // Null (with an error report) for an invalid description.
    Shape* createShape(const ShapeDesc& desc);
    void releaseShape(Shape& shape);

    // Contact-report group (0..31), see Scene::setActorGroupPairFlags.
    void setGroup(uint16_t group);
    uint16_t getGroup() const { return m_Group; }
    void raiseActorFlag(ActorFlag flag);
    void clearActorFlag(ActorFlag flag);
    bool readActorFlag(ActorFlag flag) const { return (m_ActorFlags & flag) != 0; }

    void setGlobalPose(const Mat34& pose);
    Mat34 getGlobalPose() const;
    void setGlobalPosition(const Vec3& position);
    Vec3 getGlobalPosition() const;
    void setGlobalOrientation(const Mat33& orientation);
    Mat33 getGlobalOrientation() const;
    void setGlobalOrientationQuat(const Quat& orientation);
    Quat getGlobalOrientationQuat() const;
    // Kinematic targets: the actor is placed there now and moves there with the matching
    // velocity in the next step, so that it pushes what it meets.
    void moveGlobalPose(const Mat34& pose);
    void moveGlobalPosition(const Vec3& position);
    void moveGlobalOrientation(const Mat33& orientation);
    void moveGlobalOrientationQuat(const Quat& orientation);

    // Body operations; on a static actor they report an invalid operation and do nothing.
    bool saveBodyToDesc(BodyDesc& desc) const;
    void raiseBodyFlag(BodyFlag flag);
    void clearBodyFlag(BodyFlag flag);
    bool readBodyFlag(BodyFlag flag) const;
    void setCMassOffsetLocalPosition(const Vec3& position);
    void setCMassOffsetLocalOrientation(const Mat33& orientation);
    Vec3 getCMassLocalPosition() const;
    Mat33 getCMassLocalOrientation() const;
    Vec3 getCMassGlobalPosition() const;
    void setMass(float mass);
    float getMass() const;
    void setMassSpaceInertiaTensor(const Vec3& inertia);
    Vec3 getMassSpaceInertiaTensor() const;
    // With density > 0 mass comes from the shape volumes, else totalMass is spread over them.
    // Trigger, wheel and triangle-mesh shapes carry no mass.
    bool updateMassFromShapes(float density, float totalMass);
    void setLinearDamping(float damping);
    float getLinearDamping() const;
    void setAngularDamping(float damping);
    float getAngularDamping() const;
    void setLinearVelocity(const Vec3& velocity);
    Vec3 getLinearVelocity() const;
    void setAngularVelocity(const Vec3& velocity);
    Vec3 getAngularVelocity() const;
    void setMaxAngularVelocity(float maxVelocity);
    float getMaxAngularVelocity() const;
    void setSleepLinearVelocity(float threshold);
    float getSleepLinearVelocity() const;
    void setSleepAngularVelocity(float threshold);
    float getSleepAngularVelocity() const;
    void setSolverIterationCount(uint32_t count);
    uint32_t getSolverIterationCount() const;
    bool isSleeping() const;
    void wakeUp(float wakeCounterValue = kDefaultWakeUpCounter);
    void putToSleep();
    void addForce(const Vec3& force, ForceMode mode = kForce, bool wakeup = true);
    void addLocalForce(const Vec3& force, ForceMode mode = kForce, bool wakeup = true);
    void addTorque(const Vec3& torque, ForceMode mode = kForce, bool wakeup = true);
    void addLocalTorque(const Vec3& torque, ForceMode mode = kForce, bool wakeup = true);
    void addForceAtPos(const Vec3& force, const Vec3& position, ForceMode mode = kForce, bool wakeup = true);
    Vec3 getPointVelocity(const Vec3& point) const;
    Vec3 getLocalPointVelocity(const Vec3& point) const;
    // Sweeps the actor's convex shapes along motion; flags are SweepFlag bits.
    uint32_t linearSweep(const Vec3& motion, uint32_t flags, uint32_t maxHits, SweepQueryHit* hits) const;

    // Kit-internal.
    uint32_t GetId() const { return m_Id; }
    ActorBody& GetBody() const { return *m_Body; }
    bool IsKinematic() const;
    bool IsStaticOrKinematic() const { return !m_Dynamic || IsKinematic(); }
    // Rebuilds the Bullet object from the shapes (and first the Bullet shape of rebuildShape).
    void RebuildCollision(Shape* rebuildShape = nullptr);
    // A shape's local pose changed: moved in place where the Bullet object keeps its make-up,
    // rebuilt otherwise.
    void ShapePoseChanged(Shape& shape);
    void SyncTriggers();
    void AddToWorld();
    void RemoveFromWorld();
    void AttachJoint(Joint& joint);
    void DetachJoint(Joint& joint);
    const std::vector<Joint*>& GetJoints() const { return m_Joints; }
    const std::vector<Shape*>& GetPhysicalShapes() const { return m_PhysicalShapes; }
    void ApplySmoothForces(float dt);
    void ApplyDampingAndLimits(float dt);
    void ClampAngularVelocity();

private:
    bool MoveShapeInPlace(Shape& shape);
    bool RequireBody(const char* operation) const;
    float SleepThresholdOrDefault(float threshold, Parameter squaredDefault) const;
    void UpdateMassProperties();
    void ApplyBodyFlags();
    void AfterPoseChange(bool teleport);

    Scene& m_Scene;
    uint32_t m_Id;
    bool m_Dynamic;
    uint16_t m_Group = 0;
    uint32_t m_ActorFlags = 0;
    std::unique_ptr<ActorBody> m_Body;
    std::vector<std::unique_ptr<Shape>> m_Shapes;
    std::vector<Shape*> m_ShapePointers;
    std::vector<Shape*> m_PhysicalShapes;
    std::vector<Joint*> m_Joints;
    bool m_InWorld = false;
};

} // namespace PhysicsKit
