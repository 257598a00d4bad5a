// A physics scene over a Bullet dynamics world: actors, materials, joints, collision
// filtering, stepping with reports delivered in the blocking fetch, and world queries.
#pragma once

#include "Platform/PhysicsKit/PhysicsTypes.h"
#include "Platform/PhysicsKit/UserReports.h"
#include "Platform/SourceLocation.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btSequentialImpulseConstraintSolver;

namespace PhysicsKit
{

class Actor;
class CollisionFilter;
class ContactTracker;
class Joint;
class KitDynamicsWorld;
class Material;
class PhysicsSDK;
class SceneQuery;
struct ActorDesc;
struct JointDesc;
struct MaterialDesc;

enum SceneFlag : uint32_t
{
    // Allows the results to be computed away from the calling thread. This kit always
    // simulates on the calling thread, which this flag permits as well.
    kSceneSimulateSeparateThread = 4,
};

enum TimeStepMethod : int
{
    kTimeStepFixed = 0,
    kTimeStepVariable = 1,
};

enum SimulationStatus : uint32_t
{
    kRigidBodyFinished = 1,
};

enum ShapePairFlag : uint32_t
{
    kIgnorePair = 1,
};

struct SceneDesc
{
    Vec3 gravity;
    uint32_t flags = kSceneSimulateSeparateThread;
    float maxTimestep = 1.0f / 60.0f;
    uint32_t maxIter = 8;
    TimeStepMethod timeStepMethod = kTimeStepFixed;
};

class Scene
{
public:
    Scene(PhysicsSDK& sdk, const SceneDesc& desc);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    PhysicsSDK& getPhysicsSDK() const { return m_SDK; }

    void setGravity(const Vec3& gravity);
    Vec3 getGravity() const { return m_Gravity; }
    // Fixed: the step is cut into substeps of maxTimestep (at most maxIter); variable: each
    // simulate advances by exactly the time given.
    void setTiming(float maxTimestep, uint32_t maxIter, TimeStepMethod method);

    // Contact-report flags (ContactPairFlag bits) of pairs of actor groups (0..31).
    void setActorGroupPairFlags(uint16_t group1, uint16_t group2, uint32_t flags);
    uint32_t getActorGroupPairFlags(uint16_t group1, uint16_t group2) const;
    // Whether shapes of the two collision groups (0..31) collide.
    void setGroupCollisionFlag(uint16_t group1, uint16_t group2, bool enable);
    bool getGroupCollisionFlag(uint16_t group1, uint16_t group2) const;
    void setShapePairFlags(Shape& shapeA, Shape& shapeB, uint32_t flags);
    uint32_t getShapePairFlags(const Shape& shapeA, const Shape& shapeB) const;

    Material* createMaterial(const MaterialDesc& desc);
    // The default material (index 0) cannot be released.
    void releaseMaterial(Material& material);
    // Null for an index without a material.
    Material* getMaterialFromIndex(uint16_t index) const;

    void setUserContactReport(UserContactReport* report) { m_ContactReport = report; }
    UserContactReport* getUserContactReport() const { return m_ContactReport; }
    void setUserTriggerReport(UserTriggerReport* report) { m_TriggerReport = report; }
    UserTriggerReport* getUserTriggerReport() const { return m_TriggerReport; }
    void setUserNotify(UserNotify* notify) { m_Notify = notify; }
    UserNotify* getUserNotify() const { return m_Notify; }

    Actor* createActor(const ActorDesc& desc);
    // Joints of the actor become unbound; its contact and trigger pairs end without reports.
    void releaseActor(Actor& actor);
    uint32_t getNbActors() const { return static_cast<uint32_t>(m_Actors.size()); }
    Actor* const* getActors() const { return m_ActorPointers.data(); }
    uint32_t getNbStaticShapes() const;
    uint32_t getNbDynamicShapes() const;

    Joint* createJoint(const JointDesc& desc);
    void releaseJoint(Joint& joint);
    uint32_t getNbJoints() const { return static_cast<uint32_t>(m_Joints.size()); }

    // Starts a step of the given length; the step runs, and its reports are delivered,
    // inside fetchResults.
    void simulate(float elapsedTime);
    void flushStream() {}
    bool fetchResults(SimulationStatus status, bool block);
    bool checkResults(SimulationStatus status, bool block) const;
    // Nothing is cached between queries, so there is nothing to flush.
    void flushCaches() {}

    bool raycastAnyShape(const Ray& worldRay, ShapesType shapesType, uint32_t groups, float maxDist) const;
    Shape* raycastClosestShape(const Ray& worldRay, ShapesType shapesType, RaycastHit& hit, uint32_t groups,
                               float maxDist) const;
    uint32_t raycastAllShapes(const Ray& worldRay, UserRaycastReport& report, ShapesType shapesType, uint32_t groups,
                              float maxDist) const;
    // Hits of a capsule moved by motion, at most maxHits written to hits; flags are SweepFlag bits.
    uint32_t linearCapsuleSweep(const Capsule& worldCapsule, const Vec3& motion, uint32_t flags, uint32_t maxHits,
                                SweepQueryHit* hits, uint32_t activeGroups) const;
    bool checkOverlapSphere(const Sphere& worldSphere, ShapesType shapesType, uint32_t activeGroups) const;
    bool checkOverlapCapsule(const Capsule& worldCapsule, ShapesType shapesType, uint32_t activeGroups) const;
    // Shapes whose bounds (or, with accurateCollision, whose volumes) overlap the sphere, handed
    // to the report in batches and written to shapes (up to maxShapes); returns the count.
    uint32_t overlapSphereShapes(const Sphere& worldSphere, ShapesType shapesType, uint32_t maxShapes, Shape** shapes,
                                 UserEntityReport<Shape*>* report, uint32_t activeGroups, bool accurateCollision) const;

    // Kit-internal.
    void reportError(int code, const std::string& message, SourceLocation where = SourceLocation::current()) const;
    KitDynamicsWorld& GetWorld() const { return *m_World; }
    const SceneQuery& GetQuery() const { return *m_Query; }
    uint32_t NextShapeId() { return m_NextShapeId++; }
    bool ShapesMayCollide(const Shape& a, const Shape& b) const;
    void OnFilterChanged() { m_FilterDirty = true; }
    // The filters change, and so do the query's lists of proxies picked by their shapes' groups.
    void OnShapeGroupChanged();
    void OnShapeReleased(Shape& shape);
    bool IsSimulating() const { return m_SimulatePending; }
    // Called by the dynamics world around every substep and before the solver.
    void BeforeSubstep(float dt);
    void AfterSubstep(float dt);
    void CombineContactMaterials();
    void QueueBrokenJoint(Joint& joint, float impulse);

private:
    void RefreshFilteredPairs();
    void RunStep(float dt);
    void DeliverBrokenJoints();
    // Sets the solver's iteration count from the awake dynamic bodies (4 when there is none)
    // and hands each dynamic body the smoothed forces gathered since the last step.
    void PrepareBodiesForStep(float dt);

    PhysicsSDK& m_SDK;
    Vec3 m_Gravity;
    float m_MaxTimestep;
    uint32_t m_MaxIter;
    TimeStepMethod m_TimeStepMethod;

    std::unique_ptr<btDefaultCollisionConfiguration> m_CollisionConfiguration;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<KitDynamicsWorld> m_World;
    std::unique_ptr<CollisionFilter> m_Filter;
    std::unique_ptr<SceneQuery> m_Query;
    std::unique_ptr<ContactTracker> m_Tracker;

    std::vector<std::unique_ptr<Actor>> m_Actors;
    std::vector<Actor*> m_ActorPointers;
    std::vector<std::unique_ptr<Material>> m_Materials;
    std::vector<std::unique_ptr<Joint>> m_Joints;
    struct BrokenJoint
    {
        Joint* joint;
        float impulse;
    };
    std::vector<BrokenJoint> m_BrokenJoints;

    uint32_t m_GroupCollision[32];
    uint32_t m_ActorGroupPairFlags[32][32];
    std::unordered_map<uint64_t, uint32_t> m_ShapePairFlags;
    bool m_FilterDirty = false;

    UserContactReport* m_ContactReport = nullptr;
    UserTriggerReport* m_TriggerReport = nullptr;
    UserNotify* m_Notify = nullptr;

    uint32_t m_NextActorId = 1;
    uint32_t m_NextShapeId = 1;
    float m_PendingTime = 0.0f;
    bool m_SimulatePending = false;
};

} // namespace PhysicsKit
