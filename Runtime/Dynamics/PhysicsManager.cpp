// The physics manager: kit start-up and scenes, world settings, the layer matrix, the fixed
// step with its pose write-back and report dispatch, interpolation and the world queries.
#include "Runtime/Dynamics/PhysicsManager.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/Material.h"
#include "Platform/PhysicsKit/PhysicsSDK.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/BrokenJointMessage.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/CollideShapesReport.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ContactMessage.h"
#include "Runtime/Dynamics/ErrorStream.h"
#include "Runtime/Dynamics/NovodexAllocator.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsConversions.h"
#include "Runtime/Dynamics/RaycastCollector.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/TriggerMessage.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
constexpr float kDefaultSkinWidth = 0.01f;
constexpr float kDefaultMaterialFriction = 0.6f;
// Ray queries treat an infinite distance as the largest float, sweeps as this length.
constexpr float kInfiniteSweepLength = 1e6f;
constexpr uint32_t kMaxSweepHits = 128;
constexpr uint32_t kSweepStaticsAndDynamics = PhysicsKit::kSweepStatics | PhysicsKit::kSweepDynamics;
constexpr uint32_t kTriggerStatusEnter = 1;
constexpr uint32_t kTriggerStatusLeave = 2;

struct SDKRelease
{
    // The SDK is freed through its own release call, so the unique_ptr must not fall back to a
    // plain delete.
    void operator()(PhysicsKit::PhysicsSDK* sdk) const { sdk->release(); }
};

// The process-wide kit objects. The allocator and the error stream outlive the SDK.
struct PhysicsKitHandles
{
    NovodexAllocator allocator;
    ErrorStream errorStream;
    // Members are destroyed in reverse order of declaration, so the SDK is released while the
    // allocator and error stream it was given still exist. Keep it declared after both.
    std::unique_ptr<PhysicsKit::PhysicsSDK, SDKRelease> sdk;
    // The two scenes are plain pointers that the SDK hands out. They go back through releaseScene
    // and have to be set to null by hand, because KitRunning and the scene getters test them.
    PhysicsKit::Scene* mainScene = nullptr;
    PhysicsKit::Scene* parkingScene = nullptr;
};

PhysicsKitHandles& KitHandles()
{
    static PhysicsKitHandles handles;
    return handles;
}

bool KitRunning()
{
    // The SDK alone is not enough: scene creation can fail and leave mainScene null. Methods that
    // dereference the main scene check this first.
    return KitHandles().sdk != nullptr && KitHandles().mainScene != nullptr;
}

float RayLength(float distance)
{
    // Only positive infinity is replaced; finite distances and negative infinity pass through
    // unchanged.
    return std::isinf(distance) && distance > 0.0f ? FLT_MAX : distance;
}

float SweepLength(float distance)
{
    return std::isinf(distance) && distance > 0.0f ? kInfiniteSweepLength : distance;
}

PhysicsKit::Ray ToKitRay(const Ray& ray)
{
    return {ToKit(ray.origin), ToKit(ray.direction)};
}

bool IsValidLayer(int layer)
{
    return layer >= 0 && layer < PhysicsManager::kLayerCount;
}

void LogLayerRangeError()
{
    ErrorString(FormatToString("layer numbers must be between 0 and %d", PhysicsManager::kLayerCount));
}

std::vector<PhysicMaterial*> AllPhysicMaterials()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfClassID(ClassID::PhysicMaterial, &objects);
    std::vector<PhysicMaterial*> materials;
    materials.reserve(objects.size());
    for (Object* object : objects)
        materials.push_back(static_cast<PhysicMaterial*>(object));
    return materials;
}

// Rotation by |omega| * t about omega; the identity for a body that does not spin.
Quaternionf AngularStep(const Vector3f& omega, float t)
{
    // Builds the quaternion from the half angle. For omega (0, pi, 0) and t = 0.5, speed is pi and
    // half is pi/4, giving (0, 0.707, 0, 0.707), a turn of 90 degrees about y. The early return
    // below also avoids dividing by a zero speed.
    const float speed = Magnitude(omega);
    if (speed <= Vector3f::epsilon)
        return Quaternionf::identity();
    const float half = speed * t * 0.5f;
    const Vector3f axis = omega / speed * std::sin(half);
    return Normalize(Quaternionf(axis.x, axis.y, axis.z, std::cos(half)));
}
} // namespace

PhysicsKit::PhysicsSDK* GetPhysicsSDK()
{
    return KitHandles().sdk.get();
}

PhysicsKit::Scene* GetPhysicsScene()
{
    return KitHandles().mainScene;
}

PhysicsKit::Scene* GetParkingScene()
{
    return KitHandles().parkingScene;
}

PhysicsManager& GetPhysicsManager()
{
    // Dereferences the result directly, so the manager must already be registered. Code that may
    // run earlier or during shutdown uses GetPhysicsManagerIfExists.
    return *static_cast<PhysicsManager*>(GetManagerFromContext(ManagerContext::kPhysicsManager));
}

PhysicsManager* GetPhysicsManagerIfExists()
{
    return static_cast<PhysicsManager*>(LookupManagerFromContext(ManagerContext::kPhysicsManager));
}

void PhysicsManager::InitializePhysics()
{
    PhysicsKitHandles& handles = KitHandles();
    // A second call does nothing while an SDK exists.
    if (handles.sdk != nullptr)
        return;
    handles.sdk.reset(
        PhysicsKit::CreatePhysicsSDK(PhysicsKit::kPhysicsSDKVersion, &handles.allocator, &handles.errorStream));
    if (handles.sdk == nullptr)
    {
        // The SDK pointer stays null after this, so KitRunning answers false and the methods that
        // check it return early or give their fallback values.
        FatalErrorString("Couldn't load physics");
        return;
    }
    // Cooking is part of the kit's SDK object: there is no separate cooking library to start.
    handles.sdk->setParameter(PhysicsKit::kParamImprovedSpringSolver, 0.0f);
    CreateScenes();
    CreateControllerManager();
}

void PhysicsManager::CreateScenes()
{
    PhysicsKitHandles& handles = KitHandles();
    PhysicsKit::SceneDesc desc;
    // The step runs on the calling thread, so the reports arrive on the main thread.
    desc.flags &= ~static_cast<uint32_t>(PhysicsKit::kSceneSimulateSeparateThread);
    // The parking scene is created only when there is none. RecreateSceneIfEmpty calls this method
    // with only the main scene gone, and the parking scene must survive that along with the actors
    // it holds.
    if (handles.parkingScene == nullptr)
        handles.parkingScene = handles.sdk->createScene(desc);
    PhysicsKit::Scene* scene = handles.sdk->createScene(desc);
    handles.mainScene = scene;
    if (scene == nullptr)
        return;
    // These are starting values for a bare scene. The manager's own gravity and layer matrix are
    // pushed over them in PostLoadAwake, so a rebuilt scene needs that call as well.
    scene->setGravity({0.0f, -9.81f, 0.0f});
    scene->setTiming(1.0f, 8, PhysicsKit::kTimeStepVariable);
    // Group 0 reports nothing, group 1 enter and exit, group 2 also stay.
    constexpr uint32_t kGroupReportFlags[3] = {0, PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnEndTouch,
                                               PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnEndTouch |
                                                   PhysicsKit::kNotifyOnTouch};
    // A pair gets the union of what its two groups ask for. Groups 0 and 2 give 0 | (start, end,
    // touch), so a group 2 actor is told of enter, exit and stay even against an actor of group 0,
    // while 0 with 0 stays silent.
    for (uint16_t a = 0; a < 3; ++a)
    {
        for (uint16_t b = 0; b < 3; ++b)
            scene->setActorGroupPairFlags(a, b, kGroupReportFlags[a] | kGroupReportFlags[b]);
    }
    scene->setGroupCollisionFlag(3, 3, false);
    PhysicsKit::MaterialDesc material;
    scene->createMaterial(material);
    material.flags |= PhysicsKit::kMaterialDisableFriction;
    scene->createMaterial(material);
}

void PhysicsManager::CleanupPhysics()
{
    PhysicsKitHandles& handles = KitHandles();
    if (handles.sdk == nullptr)
        return;
    // Teardown runs from the dependents to the owner: materials, reports and controllers go first,
    // then the scenes, then the SDK that made them. The saved descriptions are thrown away here,
    // unlike in RecreateSceneIfEmpty, which restores them.
    for (PhysicMaterial* material : AllPhysicMaterials())
    {
        PhysicsKit::MaterialDesc saved;
        material->ReleaseKitMaterial(saved);
    }
    // The manager object may not exist at this point, while the kit objects are process-wide and
    // still have to be released.
    if (PhysicsManager* manager = GetPhysicsManagerIfExists())
        manager->ReleaseReports();
    ReleaseControllerManager();
    if (handles.mainScene != nullptr)
        handles.sdk->releaseScene(*handles.mainScene);
    if (handles.parkingScene != nullptr)
        handles.sdk->releaseScene(*handles.parkingScene);
    // With these null, a manager destroyed later finds no scene in ReleaseReports and just frees
    // its report objects.
    handles.mainScene = nullptr;
    handles.parkingScene = nullptr;
    handles.sdk.reset();
}

void PhysicsManager::SyncCharacterControllers()
{
    CharacterController::SyncControllers();
}

PhysicsManager::PhysicsManager(BaseAllocator* allocator, ObjectCreationMode mode)
    : GlobalGameManager(allocator, mode), m_Gravity(0.0f, -9.81f, 0.0f),
      m_LayerCollisionMatrix(kLayerCount, 0xFFFFFFFFu)
{
    // Without a running kit the object still holds usable member defaults; only the kit side is
    // left out.
    if (!KitRunning())
        return;
    GetPhysicsSDK()->setParameter(PhysicsKit::kParamSkinWidth, kDefaultSkinWidth);
    ApplyDefaultMaterial();
    InstallReports();
}

PhysicsManager::~PhysicsManager()
{
    ReleaseReports();
    m_InterpolationRecords.Clear();
    for (ListHead<Rigidbody>& bucket : m_DepthBuckets)
        bucket.Clear();
}

void PhysicsManager::Reset()
{
    GlobalGameManager::Reset();
    if (!KitRunning())
        return;
    // Only the member changes here. The scene keeps its gravity until PostLoadAwake or SetGravity
    // passes the value on.
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    m_SolverIterationCount = 6;
    GetPhysicsSDK()->setParameter(PhysicsKit::kParamSkinWidth, kDefaultSkinWidth);
}

void PhysicsManager::PostLoadAwake(AwakeFromLoadMode mode)
{
    GlobalGameManager::PostLoadAwake(mode);
    if (!KitRunning())
        return;
    // Gravity, layer matrix and default material live in members and are copied to the scene here,
    // both after loading and after a scene rebuild. The settings handled by TransferKitSettings
    // went into the SDK as they were read, so they need no copy.
    GetPhysicsScene()->setGravity(ToKit(m_Gravity));
    ApplyLayerCollisionMatrix();
    if (GetPhysicsManagerIfExists() != nullptr)
        ApplyDefaultMaterial();
}

void PhysicsManager::ApplyLayerCollisionMatrix()
{
    // A shorter matrix is padded with words of all ones, so layers it does not mention collide
    // with everything. The loop below relies on there being 32 words.
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    PhysicsKit::Scene& scene = *GetPhysicsScene();
    for (uint16_t i = 0; i < kLayerCount; ++i)
    {
        // Starting at j = i visits each unordered pair once and reads only the upper half of the
        // matrix. If word 2 is 0xFFFFFFF7, bit 3 is clear and groups 2 and 3 stop colliding; bit 2
        // of word 3 is not consulted. This works because IgnoreLayerCollision writes both halves.
        for (uint16_t j = i; j < kLayerCount; ++j)
            scene.setGroupCollisionFlag(i, j, (m_LayerCollisionMatrix[i] & (1u << j)) != 0);
    }
}

void PhysicsManager::ApplyDefaultMaterial()
{
    // Resolved before the kit check, so GetResolvedDefaultMaterial follows the setting even when
    // no kit is running.
    m_ResolvedDefaultMaterial = m_DefaultMaterial.Dereference();
    if (!KitRunning())
        return;
    // The scene's material at index 0 is overwritten in place rather than replaced. It takes the
    // values of the chosen material, or friction 0.6, no bounce and averaging when none is set.
    PhysicsKit::Material* target = GetPhysicsScene()->getMaterialFromIndex(0);
    if (target == nullptr)
        return;
    PhysicsKit::MaterialDesc desc;
    // A chosen material can exist without its kit counterpart, for instance while a scene is being
    // rebuilt. The fallback values then apply until this method runs again.
    if (m_ResolvedDefaultMaterial != nullptr && m_ResolvedDefaultMaterial->GetKitMaterial() != nullptr)
    {
        m_ResolvedDefaultMaterial->GetKitMaterial()->saveToDesc(desc);
    }
    else
    {
        desc.dynamicFriction = kDefaultMaterialFriction;
        desc.staticFriction = kDefaultMaterialFriction;
        desc.restitution = 0.0f;
        desc.frictionCombineMode = PhysicsKit::kCombineAverage;
        desc.restitutionCombineMode = PhysicsKit::kCombineAverage;
    }
    target->loadFromDesc(desc);
}

void PhysicsManager::SetDefaultMaterial(PhysicMaterial* material)
{
    // The reference has to be stored first, because ApplyDefaultMaterial resolves the material
    // from it.
    m_DefaultMaterial = material;
    SetDirty();
    ApplyDefaultMaterial();
}

void PhysicsManager::InstallReports()
{
    // Dropping the previous reports first makes the method repeatable, which RecreateSceneIfEmpty
    // needs in order to attach reports to its new scene.
    ReleaseReports();
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    // Each report object is built on one of this manager's record lists, and the matching Dispatch
    // method later empties that list. The scene receives raw pointers, so ownership stays here and
    // ReleaseReports must detach a report before it is freed.
    m_TriggerReport = std::make_unique<TriggerMessage>(m_TriggerRecords);
    m_ContactReport = std::make_unique<ContactMessage>(m_ContactRecords);
    m_BrokenJointReport = std::make_unique<BrokenJointMessage>(m_BrokenJointRecords);
    scene->setUserTriggerReport(m_TriggerReport.get());
    scene->setUserContactReport(m_ContactReport.get());
    scene->setUserNotify(m_BrokenJointReport.get());
}

// Only this manager's own report objects are taken off the scene: another manager's stay.
void PhysicsManager::ReleaseReports()
{
    // Detaching comes before the resets below; otherwise the scene would keep pointers to freed
    // reports. With no scene there is nothing to detach from.
    if (PhysicsKit::Scene* scene = GetPhysicsScene())
    {
        if (m_TriggerReport != nullptr && scene->getUserTriggerReport() == m_TriggerReport.get())
            scene->setUserTriggerReport(nullptr);
        if (m_ContactReport != nullptr && scene->getUserContactReport() == m_ContactReport.get())
            scene->setUserContactReport(nullptr);
        if (m_BrokenJointReport != nullptr && scene->getUserNotify() == m_BrokenJointReport.get())
            scene->setUserNotify(nullptr);
    }
    m_TriggerReport.reset();
    m_ContactReport.reset();
    m_BrokenJointReport.reset();
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    m_Gravity = gravity;
    if (KitRunning())
        GetPhysicsScene()->setGravity(ToKit(gravity));
    SetDirty();
}

void PhysicsManager::SetBounceThreshold(float threshold)
{
    // The kit holds the threshold negated: 2 is stored as -2, and GetBounceThreshold flips it back
    // to 2. The value has no member of its own, so without an SDK it is not kept and the getter
    // answers 0.
    if (GetPhysicsSDK() != nullptr)
        GetPhysicsSDK()->setParameter(PhysicsKit::kParamBounceThreshold, -threshold);
    SetDirty();
}

float PhysicsManager::GetBounceThreshold() const
{
    return GetPhysicsSDK() != nullptr ? -GetPhysicsSDK()->getParameter(PhysicsKit::kParamBounceThreshold) : 0.0f;
}

void PhysicsManager::SetSleepVelocity(float velocity)
{
    // The kit parameter is a squared speed: 0.5 is stored as 0.25 and the getter takes the root.
    // The sign is lost on the way, so -0.5 reads back as 0.5.
    if (GetPhysicsSDK() != nullptr)
        GetPhysicsSDK()->setParameter(PhysicsKit::kParamDefaultSleepLinVelSquared, velocity * velocity);
    SetDirty();
}

float PhysicsManager::GetSleepVelocity() const
{
    if (GetPhysicsSDK() == nullptr)
        return 0.0f;
    return std::sqrt(GetPhysicsSDK()->getParameter(PhysicsKit::kParamDefaultSleepLinVelSquared));
}

void PhysicsManager::SetSleepAngularVelocity(float velocity)
{
    // Stored squared, as for the linear sleep velocity.
    if (GetPhysicsSDK() != nullptr)
        GetPhysicsSDK()->setParameter(PhysicsKit::kParamDefaultSleepAngVelSquared, velocity * velocity);
    SetDirty();
}

float PhysicsManager::GetSleepAngularVelocity() const
{
    if (GetPhysicsSDK() == nullptr)
        return 0.0f;
    return std::sqrt(GetPhysicsSDK()->getParameter(PhysicsKit::kParamDefaultSleepAngVelSquared));
}

void PhysicsManager::SetMaxAngularVelocity(float velocity)
{
    if (GetPhysicsSDK() != nullptr)
        GetPhysicsSDK()->setParameter(PhysicsKit::kParamMaxAngularVelocity, velocity);
    SetDirty();
}

float PhysicsManager::GetMaxAngularVelocity() const
{
    return GetPhysicsSDK() != nullptr ? GetPhysicsSDK()->getParameter(PhysicsKit::kParamMaxAngularVelocity) : 0.0f;
}

void PhysicsManager::SetMinPenetrationForPenalty(float penetration)
{
    // This is the kit's skin width, the same parameter that the constructor and Reset set to 0.01.
    if (GetPhysicsSDK() != nullptr)
        GetPhysicsSDK()->setParameter(PhysicsKit::kParamSkinWidth, penetration);
    SetDirty();
}

float PhysicsManager::GetMinPenetrationForPenalty() const
{
    // Without an SDK this answers 1, where the other kit-backed getters answer 0.
    return GetPhysicsSDK() != nullptr ? GetPhysicsSDK()->getParameter(PhysicsKit::kParamSkinWidth) : 1.0f;
}

void PhysicsManager::SetSolverIterationCount(int count)
{
    // Out-of-range counts are pulled to the nearest limit, so 0 becomes 1 and 250 becomes 100.
    // Loading goes through this setter too, so serialized values obey the same range.
    m_SolverIterationCount = std::min(std::max(count, 1), 100);
    SetDirty();
}

void PhysicsManager::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (!IsValidLayer(layer1) || !IsValidLayer(layer2))
    {
        LogLayerRangeError();
        return;
    }
    // The scene is changed at once and the matrix below records the same choice, so the next
    // PostLoadAwake applies it again, for example to a rebuilt scene.
    if (KitRunning())
        GetPhysicsScene()->setGroupCollisionFlag(static_cast<uint16_t>(layer1), static_cast<uint16_t>(layer2), !ignore);
    // Both words are updated to keep the matrix symmetric. Ignoring layers 2 and 5 clears bit 5
    // (0x20) in word 2 and bit 2 (0x4) in word 5. When both layers are the same, the two
    // references name one word and the second write changes nothing.
    uint32_t& word1 = m_LayerCollisionMatrix[static_cast<size_t>(layer1)];
    uint32_t& word2 = m_LayerCollisionMatrix[static_cast<size_t>(layer2)];
    if (ignore)
    {
        word1 &= ~(1u << layer2);
        word2 &= ~(1u << layer1);
    }
    else
    {
        word1 |= 1u << layer2;
        word2 |= 1u << layer1;
    }
    SetDirty();
}

bool PhysicsManager::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (!IsValidLayer(layer1) || !IsValidLayer(layer2))
    {
        LogLayerRangeError();
        return false;
    }
    // A set bit means the layers collide, so the answer is inverted. The scene is asked when it
    // exists, and the matrix stands in for it otherwise.
    if (!KitRunning())
        return (m_LayerCollisionMatrix[static_cast<size_t>(layer1)] & (1u << layer2)) == 0;
    return !GetPhysicsScene()->getGroupCollisionFlag(static_cast<uint16_t>(layer1), static_cast<uint16_t>(layer2));
}

void PhysicsManager::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    if (a.GetShape() == nullptr || b.GetShape() == nullptr)
    {
        ErrorString("Ignore collision failed. Both colliders need to be activated when calling this IgnoreCollision");
        return;
    }
    // Passing 0 clears the pair's flags again. The manager keeps no record of the pair, so the
    // setting exists only in the kit's scene.
    GetPhysicsScene()->setShapePairFlags(*a.GetShape(), *b.GetShape(), ignore ? PhysicsKit::kIgnorePair : 0u);
}

void PhysicsManager::AddToDepthBucket(int depth, ListNode<Rigidbody>& node)
{
    // Depths 0 to 62 each have a bucket of their own. From 63 on, bodies share bucket 63, where
    // the order is that of insertion and a parent may come after its child. Negative depths go to
    // bucket 0.
    if (depth > kDepthBucketCount - 2)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kDepthBucketCount - 1;
    }
    m_DepthBuckets[std::max(depth, 0)].PushBack(node);
}

void PhysicsManager::ResetInterpolatedPoses()
{
    // InterpolateBodies leaves transforms at in-between poses. Before the fixed update runs, this
    // puts the actors' simulated poses back, so that step code works from the physics state and
    // not from the displayed one.
    for (ListNode<InterpolationRecord>& node : m_InterpolationRecords)
    {
        Rigidbody& body = *node.GetData()->body;
        PhysicsKit::Actor* actor = body.GetActor();
        if (actor == nullptr || actor->isSleeping())
            continue;
        body.GetTransform().SetPositionAndRotationSilently(FromKit(actor->getGlobalPosition()),
                                                           FromKit(actor->getGlobalOrientationQuat()));
    }
}

void PhysicsManager::StepSimulation()
{
    if (!KitRunning())
        return;
    // The pose before the step has to be captured before simulate, since the actor holds only the
    // new pose afterwards. InterpolateBodies blends between the two. Extrapolated bodies need no
    // saved pose because they use the actor's velocities.
    for (ListNode<InterpolationRecord>& node : m_InterpolationRecords)
    {
        InterpolationRecord& record = *node.GetData();
        // Clearing skip lets a body that was left out of interpolation take part again after this
        // step.
        record.skip = 0;
        PhysicsKit::Actor* actor = record.body->GetActor();
        if (record.body->GetInterpolation() == Rigidbody::kInterpolate && actor != nullptr)
        {
            record.previousPosition = FromKit(actor->getGlobalPosition());
            record.previousRotation = FromKit(actor->getGlobalOrientationQuat());
        }
    }
    if (GetParkingScene() != nullptr)
        GetParkingScene()->flushCaches();
    PhysicsKit::Scene& scene = *GetPhysicsScene();
    scene.simulate(GetTimeManager().GetFixedDeltaTime());
    scene.flushStream();
    // Waits for the rigid body results, so the poses read and the records dispatched below belong
    // to the finished step.
    scene.fetchResults(PhysicsKit::kRigidBodyFinished, true);

    // The flag is off while simulated poses are written, so components that query it can tell
    // these writes from a move made by other code. It must be switched on again before the message
    // handlers run.
    SetColliderTransformMessagesEnabled(false);
    WritePosesBack();
    SetColliderTransformMessagesEnabled(true);

    // Handlers run while the record lists are being walked, so immediate destruction is held off
    // for all three dispatches. They come after the pose write-back, so handlers see transforms at
    // their new poses.
    SetImmediateDestructionDisabled(true);
    DispatchTriggers();
    DispatchContacts();
    DispatchBrokenJoints();
    SetImmediateDestructionDisabled(false);
}

// Parents before children: a child body's pose is not disturbed by its parent's write.
void PhysicsManager::WritePosesBack()
{
    for (ListHead<Rigidbody>& bucket : m_DepthBuckets)
    {
        for (ListNode<Rigidbody>& node : bucket)
        {
            Rigidbody& body = *node.GetData();
            PhysicsKit::Actor* actor = body.GetActor();
            // A sleeping actor has no new pose to deliver, and a body with a kinematic target set
            // is left out of the write-back.
            if (actor == nullptr || actor->isSleeping() || body.IsKinematicTargetSet())
                continue;
            body.GetTransform().SetPositionAndRotation(FromKit(actor->getGlobalPosition()),
                                                       FromKit(actor->getGlobalOrientationQuat()));
        }
    }
}

void PhysicsManager::InterpolateBodies()
{
    SetColliderTransformMessagesEnabled(false);
    const TimeManager& time = GetTimeManager();
    const float t = static_cast<float>(time.GetCurTime()) - static_cast<float>(time.GetFixedTime());
    const float fixedDelta = time.GetFixedDeltaTime();
    // The ratio is how far the current time has moved into the next step. With a fixed delta of
    // 0.02 and t = 0.005 it is 0.25; t = 0.03 is held at 1 so that blending never passes the
    // newest pose. A zero delta gives 1, which shows the newest pose and avoids the division.
    const float ratio = fixedDelta > 0.0f ? std::clamp(t / fixedDelta, 0.0f, 1.0f) : 1.0f;
    for (ListNode<InterpolationRecord>& node : m_InterpolationRecords)
    {
        InterpolationRecord& record = *node.GetData();
        PhysicsKit::Actor* actor = record.body->GetActor();
        if (record.skip != 0 || actor == nullptr || actor->isSleeping())
            continue;
        const Vector3f position = FromKit(actor->getGlobalPosition());
        const Quaternionf rotation = FromKit(actor->getGlobalOrientationQuat());
        Transform& transform = record.body->GetTransform();
        if (record.body->GetInterpolation() == Rigidbody::kInterpolate)
        {
            // Blending from the previous pose to the newest one makes the displayed body trail the
            // simulation by up to one step, in exchange for not having to predict.
            transform.SetPositionAndRotation(Lerp(record.previousPosition, position, ratio),
                                             Slerp(record.previousRotation, rotation, ratio));
        }
        else
        {
            // Extrapolation runs ahead by the unclamped time.
            const Vector3f velocity = FromKit(actor->getLinearVelocity());
            // The turn is multiplied on the left because omega is used as a world-space axis. For
            // a velocity of (2, 0, 0) and t = 0.01 the body is shown 0.02 ahead along x.
            const Vector3f omega = FromKit(actor->getAngularVelocity());
            transform.SetPositionAndRotation(position + velocity * t, AngularStep(omega, t) * rotation);
        }
    }
    SetColliderTransformMessagesEnabled(true);
}

void PhysicsManager::SimulateZeroStep()
{
    if (!KitRunning())
        return;
    PhysicsKit::Scene& scene = *GetPhysicsScene();
    // Runs the kit with no elapsed time. Poses are not written back and nothing is dispatched
    // here, so any records added by the reports wait for the next StepSimulation.
    scene.simulate(0.0f);
    scene.flushStream();
    scene.fetchResults(PhysicsKit::kRigidBodyFinished, true);
}

void PhysicsManager::RecreateSceneIfEmpty()
{
    if (!KitRunning())
        return;
    PhysicsKit::Scene& oldScene = *GetPhysicsScene();
    // One remaining actor, static shape or joint is enough to keep the scene, since releasing it
    // would take those objects away from their components.
    if (oldScene.getNbActors() != 0 || oldScene.getNbStaticShapes() != 0 || oldScene.getNbJoints() != 0)
        return;
    // The list is taken once and used for both loops, so saved[i] always belongs to materials[i].
    std::vector<PhysicMaterial*> materials = AllPhysicMaterials();
    std::vector<PhysicsKit::MaterialDesc> saved(materials.size());
    for (size_t i = 0; i < materials.size(); ++i)
        materials[i]->ReleaseKitMaterial(saved[i]);
    // The reports must come off while GetPhysicsScene still returns the old scene.
    ReleaseReports();
    GetPhysicsSDK()->releaseScene(oldScene);
    KitHandles().mainScene = nullptr;
    CreateScenes();
    if (!KitRunning())
        return;
    InstallReports();
    // Materials are rebuilt before the manager's own PostLoadAwake, because ApplyDefaultMaterial
    // copies from the default material's kit object and would use the fallback values if it were
    // not there yet.
    for (size_t i = 0; i < materials.size(); ++i)
    {
        materials[i]->CreateKitMaterial(saved[i]);
        materials[i]->PostLoadAwake(kAwakeDefault);
    }
    // The new scene has only the values from CreateScenes, so gravity, layer matrix and default
    // material are applied again.
    PostLoadAwake(kAwakeDefault);
    const BuildSettings* settings = GetBuildSettingsIfExists();
    // Only content built with 2.7a1 or later gets continuous collision. With older content, or
    // without build settings, the two parameters are left as they are.
    if (settings != nullptr && settings->GetNumericVersion() >= ParseVersionNumber("2.7a1"))
    {
        GetPhysicsSDK()->setParameter(PhysicsKit::kParamContinuousCD, 1.0f);
        GetPhysicsSDK()->setParameter(PhysicsKit::kParamCCDEpsilon, 0.01f);
    }
}

void PhysicsManager::DispatchTriggers()
{
    const EngineMessages& messages = GetEngineMessages();
    // Records are read again after each send: a handler may destroy a collider, which clears
    // its pointers in the pending records.
    for (size_t i = 0; i < m_TriggerRecords.size(); ++i)
    {
        const uint32_t status = static_cast<uint32_t>(m_TriggerRecords[i].status);
        // Any status other than enter or leave is sent as stay.
        const MessageIdentifier& message = status == kTriggerStatusEnter   ? messages.triggerEnter
                                           : status == kTriggerStatusLeave ? messages.triggerExit
                                                                           : messages.triggerStay;
        if (m_TriggerRecords[i].trigger == nullptr || m_TriggerRecords[i].other == nullptr)
            continue;
        MessageData toTrigger = MessageData::FromObject(m_TriggerRecords[i].other, ClassID::Collider);
        m_TriggerRecords[i].trigger->SendNativeMessage(message, &toTrigger);
        // The reference is taken only after the first send: the handler may have cleared a
        // pointer, or added records and moved the vector's storage.
        const TriggerRecord& record = m_TriggerRecords[i];
        if (record.trigger == nullptr || record.other == nullptr)
            continue;
        // The other side is told through its rigid body when it has one, so a body with several
        // colliders receives the message itself. The trigger's side is always addressed through
        // its collider.
        Rigidbody* body = record.other->GetAttachedRigidbody();
        Component* receiver = body != nullptr ? static_cast<Component*>(body) : record.other;
        MessageData toOther = MessageData::FromObject(record.trigger, ClassID::Collider);
        receiver->SendNativeMessage(message, &toOther);
    }
    m_TriggerRecords.clear();
}

void PhysicsManager::DispatchContacts()
{
    const EngineMessages& messages = GetEngineMessages();
    const struct
    {
        uint32_t event;
        const MessageIdentifier* message;
    } kEvents[] = {{PhysicsKit::kNotifyOnStartTouch, &messages.collisionEnter},
                   {PhysicsKit::kNotifyOnEndTouch, &messages.collisionExit},
                   {PhysicsKit::kNotifyOnTouch, &messages.collisionStay}};
    for (size_t i = 0; i < m_ContactRecords.Size(); ++i)
    {
        ContactRecord& record = m_ContactRecords[i];
        // The events are bit flags, so one record can send several messages. With both start and
        // touch set, both sides get enter first and then both get stay.
        for (const auto& entry : kEvents)
        {
            if ((static_cast<uint32_t>(record.events) & entry.event) == 0)
                continue;
            MessageData data = MessageData::FromPointer(&record, CollisionParameter);
            // The message carries a pointer to the record, and receiverSide tells the handler
            // which side it is on. It therefore has to be set before each send. A side whose body
            // and collider are both null is passed over.
            record.receiverSide = 0;
            if (Component* receiver =
                    record.rigidbodyA != nullptr ? static_cast<Component*>(record.rigidbodyA) : record.colliderA)
                receiver->SendNativeMessage(*entry.message, &data);
            record.receiverSide = 1;
            if (Component* receiver =
                    record.rigidbodyB != nullptr ? static_cast<Component*>(record.rigidbodyB) : record.colliderB)
                receiver->SendNativeMessage(*entry.message, &data);
        }
    }
    m_ContactRecords.Clear();
}

void PhysicsManager::DispatchBrokenJoints()
{
    for (size_t i = 0; i < m_BrokenJointRecords.size(); ++i)
    {
        // Copied, because a handler may add records and move the vector's storage while this one
        // is still in use.
        const BrokenJointRecord record = m_BrokenJointRecords[i];
        Component* joint = dynamic_pptr_cast<Component*>(InstanceIDToObject(record.jointInstanceID));
        if (joint != nullptr && joint->IsActive())
        {
            MessageData data = MessageData::FromFloat(record.breakingImpulse);
            joint->SendNativeMessage(GetEngineMessages().jointBreak, &data);
        }
        // Looked up again by ID because the jointBreak handler may have destroyed the joint. An
        // inactive joint gets no message but is still removed here.
        joint = dynamic_pptr_cast<Component*>(InstanceIDToObject(record.jointInstanceID));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
        {
            joint->GetGameObjectPtr()->RemoveComponent(joint, kNormalDeactivate);
            DestroyObjectNow(joint);
        }
    }
    m_BrokenJointRecords.clear();
}

void PhysicsManager::ForgetCollider(const Collider& collider)
{
    // Pointers are set to null and the records stay in place, since this can be called from a
    // handler while a Dispatch loop is walking the lists by index. The loops test for null before
    // they send.
    for (TriggerRecord& record : m_TriggerRecords)
    {
        if (record.trigger == &collider)
            record.trigger = nullptr;
        if (record.other == &collider)
            record.other = nullptr;
    }
    for (size_t i = 0; i < m_ContactRecords.Size(); ++i)
    {
        ContactRecord& record = m_ContactRecords[i];
        if (record.colliderA == &collider)
            record.colliderA = nullptr;
        if (record.colliderB == &collider)
            record.colliderB = nullptr;
        for (ContactPointRecord& point : record.points)
        {
            if (point.colliderA == &collider)
                point.colliderA = nullptr;
            if (point.colliderB == &collider)
                point.colliderB = nullptr;
        }
    }
    // The overlap list is compacted instead of nulled, so a caller still holding the reference
    // from OverlapSphere sees it shrink.
    m_OverlapResults.erase(std::remove(m_OverlapResults.begin(), m_OverlapResults.end(), &collider),
                           m_OverlapResults.end());
}

void PhysicsManager::ForgetRigidbody(const Rigidbody& body)
{
    // Trigger records need no such pass: they hold colliders and look up the attached body at
    // dispatch. A contact side that loses its body falls back to its collider as the receiver.
    for (size_t i = 0; i < m_ContactRecords.Size(); ++i)
    {
        ContactRecord& record = m_ContactRecords[i];
        if (record.rigidbodyA == &body)
            record.rigidbodyA = nullptr;
        if (record.rigidbodyB == &body)
            record.rigidbodyB = nullptr;
    }
}

bool PhysicsManager::RaycastAny(const Ray& ray, float distance, int layerMask)
{
    // The cast keeps the bits, so a mask of -1 selects all 32 layers.
    return RaycastTest(ray, distance, static_cast<uint32_t>(layerMask));
}

bool PhysicsManager::RaycastTest(const Ray& ray, float distance, uint32_t layerMask) const
{
    if (!KitRunning())
        return false;
    return GetPhysicsScene()->raycastAnyShape(ToKitRay(ray), PhysicsKit::kAllShapes, layerMask, RayLength(distance));
}

bool PhysicsManager::Raycast(const Ray& ray, float distance, RaycastHit& hit, uint32_t layerMask) const
{
    if (!KitRunning())
        return false;
    PhysicsKit::RaycastHit kitHit;
    // On a miss the caller's hit is left untouched.
    if (GetPhysicsScene()->raycastClosestShape(ToKitRay(ray), PhysicsKit::kAllShapes, kitHit, layerMask,
                                               RayLength(distance)) == nullptr)
        return false;
    hit = ConvertRaycastHit(kitHit);
    return true;
}

const std::vector<RaycastHit>& PhysicsManager::RaycastAll(const Ray& ray, float distance, uint32_t layerMask) const
{
    static std::vector<RaycastHit> hits;
    hits.clear();
    if (!KitRunning())
        return hits;
    RaycastCollector collector(hits);
    GetPhysicsScene()->raycastAllShapes(ToKitRay(ray), collector, PhysicsKit::kAllShapes, layerMask,
                                        RayLength(distance));
    return hits;
}

bool PhysicsManager::CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius,
                                 const Vector3f& direction, float distance, RaycastHit& hit, uint32_t layerMask) const
{
    if (!KitRunning())
        return false;
    // The sweep takes a motion vector, so the length must be finite: infinity times a zero
    // component of the direction would give NaN. The same length is handed to ConvertSweepHit, so
    // both must use the replaced value.
    const float length = SweepLength(distance);
    const PhysicsKit::Capsule capsule{ToKit(point1), ToKit(point2), radius};
    PhysicsKit::SweepQueryHit kitHit;
    if (GetPhysicsScene()->linearCapsuleSweep(capsule, ToKit(direction * length), kSweepStaticsAndDynamics, 1, &kitHit,
                                              layerMask) == 0)
        return false;
    hit = ConvertSweepHit(kitHit, length);
    return true;
}

const std::vector<RaycastHit>& PhysicsManager::CapsuleCastAll(const Vector3f& point1, const Vector3f& point2,
                                                              float radius, const Vector3f& direction, float distance,
                                                              uint32_t layerMask) const
{
    static std::vector<RaycastHit> hits;
    hits.clear();
    if (!KitRunning())
        return hits;
    const float length = SweepLength(distance);
    const PhysicsKit::Capsule capsule{ToKit(point1), ToKit(point2), radius};
    // The hit buffer is a fixed array on the stack. Hits beyond 128 are not returned, and the loop
    // bound below keeps reads inside the array.
    PhysicsKit::SweepQueryHit kitHits[kMaxSweepHits];
    const uint32_t count = GetPhysicsScene()->linearCapsuleSweep(capsule, ToKit(direction * length),
                                                                 kSweepStaticsAndDynamics | PhysicsKit::kSweepAllHits,
                                                                 kMaxSweepHits, kitHits, layerMask);
    for (uint32_t i = 0; i < std::min(count, kMaxSweepHits); ++i)
        hits.push_back(ConvertSweepHit(kitHits[i], length));
    return hits;
}

bool PhysicsManager::CheckSphere(const Vector3f& center, float radius, uint32_t layerMask) const
{
    if (!KitRunning())
        return false;
    return GetPhysicsScene()->checkOverlapSphere({ToKit(center), radius}, PhysicsKit::kAllShapes, layerMask);
}

bool PhysicsManager::CheckCapsule(const Vector3f& point1, const Vector3f& point2, float radius,
                                  uint32_t layerMask) const
{
    if (!KitRunning())
        return false;
    return GetPhysicsScene()->checkOverlapCapsule({ToKit(point1), ToKit(point2), radius}, PhysicsKit::kAllShapes,
                                                  layerMask);
}

const std::vector<Collider*>& PhysicsManager::OverlapSphere(const Vector3f& center, float radius, uint32_t layerMask)
{
    m_OverlapResults.clear();
    if (!KitRunning())
        return m_OverlapResults;
    const PhysicsKit::Sphere sphere{ToKit(center), radius};
    // The report is given the sphere and the result list, and the query gets no shape buffer, so
    // hits arrive through the report. The list is a member, not a static, so that ForgetCollider
    // can remove destroyed colliders from it.
    CollideShapesReport report(sphere, m_OverlapResults);
    GetPhysicsScene()->overlapSphereShapes(sphere, PhysicsKit::kAllShapes, 0, nullptr, &report, layerMask, false);
    return m_OverlapResults;
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)
