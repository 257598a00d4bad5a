// Scene: Bullet world set-up, actors, materials, joints, filtering, stepping and reports.
#include "Platform/PhysicsKit/Scene.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/ActorBody.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/CollisionFilter.h"
#include "Platform/PhysicsKit/ContactTracker.h"
#include "Platform/PhysicsKit/D6Joint.h"
#include "Platform/PhysicsKit/DistanceJoint.h"
#include "Platform/PhysicsKit/KitBroadphase.h"
#include "Platform/PhysicsKit/KitDynamicsWorld.h"
#include "Platform/PhysicsKit/Material.h"
#include "Platform/PhysicsKit/PhysicsSDK.h"
#include "Platform/PhysicsKit/RevoluteJoint.h"
#include "Platform/PhysicsKit/SceneQuery.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Platform/PhysicsKit/ShapeBullet.h"
#include "Platform/PhysicsKit/UserOutputStream.h"
#include "Platform/PhysicsKit/WheelShape.h"

#include <algorithm>

namespace PhysicsKit
{

namespace
{

// Builds the same key for both orders of a pair, with the lower id in the upper half: shapes 7 and
// 3 give 3 above and 7 below either way. OnShapeReleased takes the halves apart again to find a
// shape's entries.
uint64_t ShapePairKey(const Shape& a, const Shape& b)
{
    const uint32_t low = std::min(a.GetId(), b.GetId());
    const uint32_t high = std::max(a.GetId(), b.GetId());
    return (static_cast<uint64_t>(low) << 32) | high;
}

// Relative tangential speed below which a contact uses static friction.
constexpr float kStaticFrictionSpeed = 0.01f;

} // namespace

// Builds the Bullet world from its parts upwards. The world keeps plain pointers to the
// dispatcher, broadphase, solver and configuration, so these must exist before it and outlive it.
Scene::Scene(PhysicsSDK& sdk, const SceneDesc& desc)
    : m_SDK(sdk), m_Gravity(desc.gravity), m_MaxTimestep(desc.maxTimestep), m_MaxIter(desc.maxIter),
      m_TimeStepMethod(desc.timeStepMethod)
{
    m_CollisionConfiguration = std::make_unique<btDefaultCollisionConfiguration>();
    m_Dispatcher = std::make_unique<btCollisionDispatcher>(m_CollisionConfiguration.get());
    m_Broadphase = std::make_unique<KitBroadphase>();
    m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_World = std::make_unique<KitDynamicsWorld>(*this, m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(),
                                                 m_CollisionConfiguration.get());
    m_Filter = std::make_unique<CollisionFilter>();
    // The pair cache holds only a pointer to the filter, which the scene owns. It is set before an
    // actor can enter the world, so no pair is made unfiltered.
    m_World->getPairCache()->setOverlapFilterCallback(m_Filter.get());
    // Static objects are re-bounded when they move, not every step.
    m_World->setForceUpdateAllAabbs(false);
    m_World->setGravity(ToBullet(m_Gravity));
    m_Query = std::make_unique<SceneQuery>(*m_World);
    m_Tracker = std::make_unique<ContactTracker>();
    // All bits set means that every group collides with every other until setGroupCollisionFlag
    // clears a bit. Touch reports start the other way round, with no flags set.
    std::fill(std::begin(m_GroupCollision), std::end(m_GroupCollision), 0xFFFFFFFFu);
    for (auto& row : m_ActorGroupPairFlags)
        std::fill(std::begin(row), std::end(row), 0u);
    // Slot 0 holds the default material for the scene's whole life: createMaterial searches from
    // slot 1, releaseMaterial refuses index 0, and CombineContactMaterials falls back on it.
    m_Materials.push_back(std::make_unique<Material>(*this, 0, MaterialDesc()));
}

Scene::~Scene()
{
    // Joints go before the actors whose bodies they link, and both go while the Bullet world, a
    // member, still exists.
    m_Joints.clear();
    m_Actors.clear();
    m_ActorPointers.clear();
}

void Scene::reportError(int code, const std::string& message, SourceLocation where) const
{
    m_SDK.reportError(code, message, where);
}

void Scene::setGravity(const Vec3& gravity)
{
    // One non-finite component would spread through every falling body's velocity and position, so
    // the old gravity is kept instead.
    if (!IsFinite(gravity))
    {
        reportError(kErrorInvalidParameter, "Scene::setGravity: the gravity is not finite");
        return;
    }
    m_Gravity = gravity;
    m_World->setGravity(ToBullet(gravity));
    // Bullet only updates awake bodies; sleeping ones must fall the same way once woken.
    for (Actor* actor : m_ActorPointers)
        if (actor->isDynamic() && !actor->readBodyFlag(kBodyDisableGravity))
            actor->GetBody().body->setGravity(ToBullet(gravity));
}

void Scene::setTiming(float maxTimestep, uint32_t maxIter, TimeStepMethod method)
{
    // Written as a negated comparison so that NaN fails as well. All three values are checked
    // before one is stored, so a bad call changes nothing.
    if (!(maxTimestep > 0.0f) || !std::isfinite(maxTimestep) || maxIter == 0 ||
        (method != kTimeStepFixed && method != kTimeStepVariable))
    {
        reportError(kErrorInvalidParameter, "Scene::setTiming: invalid timing");
        return;
    }
    m_MaxTimestep = maxTimestep;
    m_MaxIter = maxIter;
    m_TimeStepMethod = method;
}

void Scene::setActorGroupPairFlags(uint16_t group1, uint16_t group2, uint32_t flags)
{
    if (group1 >= 32 || group2 >= 32)
    {
        reportError(kErrorInvalidParameter, "Scene::setActorGroupPairFlags: actor groups are 0 to 31");
        return;
    }
    // Only the three touch notifications are kept; other bits are dropped without a report. Both
    // halves of the table are written, so a lookup gives the same answer in either order.
    const uint32_t reportFlags = flags & (kNotifyOnStartTouch | kNotifyOnEndTouch | kNotifyOnTouch);
    m_ActorGroupPairFlags[group1][group2] = reportFlags;
    m_ActorGroupPairFlags[group2][group1] = reportFlags;
}

uint32_t Scene::getActorGroupPairFlags(uint16_t group1, uint16_t group2) const
{
    return group1 < 32 && group2 < 32 ? m_ActorGroupPairFlags[group1][group2] : 0u;
}

void Scene::setGroupCollisionFlag(uint16_t group1, uint16_t group2, bool enable)
{
    if (group1 >= kCollisionGroupCount || group2 >= kCollisionGroupCount)
    {
        reportError(kErrorInvalidParameter, "Scene::setGroupCollisionFlag: collision groups are 0 to 31");
        return;
    }
    // Setting a flag to the value it already has returns here, so it does not count as a filter
    // change.
    const bool current = getGroupCollisionFlag(group1, group2);
    if (current == enable)
        return;
    if (enable)
    {
        // Each row is a bit mask of the groups it collides with, and the table is kept symmetric:
        // groups 3 and 5 set bit 5 of row 3 and bit 3 of row 5.
        m_GroupCollision[group1] |= 1u << group2;
        m_GroupCollision[group2] |= 1u << group1;
    }
    else
    {
        m_GroupCollision[group1] &= ~(1u << group2);
        m_GroupCollision[group2] &= ~(1u << group1);
    }
    OnFilterChanged();
}

bool Scene::getGroupCollisionFlag(uint16_t group1, uint16_t group2) const
{
    // A group outside the table collides with nothing. The check also keeps the shift below the
    // width of the mask.
    if (group1 >= kCollisionGroupCount || group2 >= kCollisionGroupCount)
        return false;
    return (m_GroupCollision[group1] >> group2) & 1u;
}

void Scene::setShapePairFlags(Shape& shapeA, Shape& shapeB, uint32_t flags)
{
    const uint64_t key = ShapePairKey(shapeA, shapeB);
    // Zero is stored as no entry at all. getShapePairFlags returns 0 for a missing pair, and an
    // empty map lets ShapesMayCollide skip its lookup.
    if (flags == 0)
        m_ShapePairFlags.erase(key);
    else
        m_ShapePairFlags[key] = flags;
    OnFilterChanged();
}

uint32_t Scene::getShapePairFlags(const Shape& shapeA, const Shape& shapeB) const
{
    auto it = m_ShapePairFlags.find(ShapePairKey(shapeA, shapeB));
    return it == m_ShapePairFlags.end() ? 0u : it->second;
}

bool Scene::ShapesMayCollide(const Shape& a, const Shape& b) const
{
    // The group test is a plain bit read and comes first; the pair map is searched only if the
    // groups allow contact and some pair has flags.
    if (!getGroupCollisionFlag(a.getGroup(), b.getGroup()))
        return false;
    return m_ShapePairFlags.empty() || (getShapePairFlags(a, b) & kIgnorePair) == 0;
}

Material* Scene::createMaterial(const MaterialDesc& desc)
{
    if (!desc.isValid())
    {
        reportError(kErrorInvalidParameter, "Scene::createMaterial: the material description is invalid");
        return nullptr;
    }
    // The first released slot is reused before the list grows. Starting at slot 1 is valid because
    // the constructor always fills slot 0.
    auto slot = std::find(m_Materials.begin() + 1, m_Materials.end(), nullptr);
    if (slot == m_Materials.end())
    {
        // Indices are 16 bits wide, so 65536 entries, 0 to 0xFFFF, is the most the list may hold.
        // One more would wrap round to index 0 in the cast below.
        if (m_Materials.size() > 0xFFFF)
        {
            reportError(kErrorOutOfMemory, "Scene::createMaterial: no free material index");
            return nullptr;
        }
        m_Materials.emplace_back();
        // Growing the vector may move its storage, so the iterator has to be taken again.
        slot = m_Materials.end() - 1;
    }
    const uint16_t index = static_cast<uint16_t>(slot - m_Materials.begin());
    *slot = std::make_unique<Material>(*this, index, desc);
    return slot->get();
}

void Scene::releaseMaterial(Material& material)
{
    const uint16_t index = material.getMaterialIndex();
    // Refuses the default material, and also one whose index belongs to another material here, as
    // with a material from a different scene.
    if (index == 0 || index >= m_Materials.size() || m_Materials[index].get() != &material)
    {
        reportError(kErrorInvalidOperation, "Scene::releaseMaterial: the material cannot be released");
        return;
    }
    // The slot is emptied, not erased, so the indices of later materials stay as shapes have
    // stored them. A shape still using this index gets the default material at its contacts until
    // createMaterial fills the slot again.
    m_Materials[index].reset();
}

Material* Scene::getMaterialFromIndex(uint16_t index) const
{
    return index < m_Materials.size() ? m_Materials[index].get() : nullptr;
}

Actor* Scene::createActor(const ActorDesc& desc)
{
    // The pending step will walk the actor list when its results are fetched, so the set of actors
    // may not grow until then.
    if (m_SimulatePending)
    {
        reportError(kErrorInvalidOperation, "Scene::createActor: the scene is between simulate and fetchResults");
        return nullptr;
    }
    if (!desc.isValid())
    {
        reportError(kErrorInvalidParameter, "Scene::createActor: the actor description is invalid");
        return nullptr;
    }
    auto actor = std::make_unique<Actor>(*this, m_NextActorId++, desc);
    // A shape that cannot be made ends the creation. The actor is not yet in the world or the
    // scene's lists, so dropping the local pointer discards it whole.
    for (const ShapeDesc* shapeDesc : desc.shapes)
        if (actor->createShape(*shapeDesc) == nullptr)
            return nullptr;
    // A body with zero mass takes its mass from the density and the shapes. This must come after
    // the shapes are made and before the body enters the world.
    if (desc.body != nullptr && desc.body->mass == 0.0f && desc.density > 0.0f &&
        !actor->updateMassFromShapes(desc.density, 0.0f))
        return nullptr;
    actor->AddToWorld();
    // A wake-up counter of exactly 0 asks for a body that starts asleep; it is put to sleep once
    // it is in the world.
    if (desc.body != nullptr && desc.body->wakeUpCounter == 0.0f)
        actor->putToSleep();
    // The plain pointer list mirrors the owning one for the loops over actors. It is filled first
    // because the move below leaves the local pointer empty.
    m_ActorPointers.push_back(actor.get());
    m_Actors.push_back(std::move(actor));
    return m_ActorPointers.back();
}

void Scene::releaseActor(Actor& actor)
{
    auto it = std::find_if(m_Actors.begin(), m_Actors.end(), [&](const auto& owned) { return owned.get() == &actor; });
    if (it == m_Actors.end())
    {
        reportError(kErrorInvalidParameter, "Scene::releaseActor: the actor is not in this scene");
        return;
    }
    // Loops over a copy, so a joint that leaves the actor's list in ActorReleased does not disturb
    // the iteration.
    for (Joint* joint : std::vector<Joint*>(actor.GetJoints()))
        joint->ActorReleased(actor);
    // The tracker, pair flags and wheels must drop their references while the actor and its shapes
    // are still alive. The actor itself is destroyed last.
    m_Tracker->ForgetActor(actor);
    for (uint32_t i = 0; i < actor.getNbShapes(); ++i)
        OnShapeReleased(*actor.getShapes()[i]);
    m_ActorPointers.erase(std::find(m_ActorPointers.begin(), m_ActorPointers.end(), &actor));
    m_Actors.erase(it);
}

void Scene::OnShapeReleased(Shape& shape)
{
    m_Tracker->ForgetShape(shape);
    // Either half of a key may hold the released shape's id, so both are compared.
    std::erase_if(m_ShapePairFlags, [&](const auto& entry) {
        return static_cast<uint32_t>(entry.first >> 32) == shape.GetId() ||
               static_cast<uint32_t>(entry.first) == shape.GetId();
    });
    // A wheel of any actor may have this shape as its ground contact, so all of them are told.
    for (Actor* actor : m_ActorPointers)
        for (uint32_t i = 0; i < actor->getNbShapes(); ++i)
            if (WheelShape* wheel = actor->getShapes()[i]->isWheel())
                wheel->ForgetContact(shape);
}

uint32_t Scene::getNbStaticShapes() const
{
    // Counted anew on each call, so no total has to be kept up to date as shapes come and go.
    uint32_t count = 0;
    for (Actor* actor : m_ActorPointers)
        if (!actor->isDynamic())
            count += actor->getNbShapes();
    return count;
}

uint32_t Scene::getNbDynamicShapes() const
{
    uint32_t count = 0;
    for (Actor* actor : m_ActorPointers)
        if (actor->isDynamic())
            count += actor->getNbShapes();
    return count;
}

Joint* Scene::createJoint(const JointDesc& desc)
{
    if (!desc.isValid())
    {
        reportError(kErrorInvalidParameter, "Scene::createJoint: the joint description is invalid");
        return nullptr;
    }
    std::unique_ptr<Joint> joint;
    // Stays false for a type the switch does not handle, so such a description yields null. The
    // casts below trust desc.type to match the real class of the description.
    bool bound = false;
    switch (desc.type)
    {
    case kJointRevolute: {
        auto revolute = std::make_unique<RevoluteJoint>(*this);
        bound = revolute->loadFromDesc(static_cast<const RevoluteJointDesc&>(desc));
        joint = std::move(revolute);
        break;
    }
    case kJointDistance: {
        auto distance = std::make_unique<DistanceJoint>(*this);
        bound = distance->loadFromDesc(static_cast<const DistanceJointDesc&>(desc));
        joint = std::move(distance);
        break;
    }
    case kJointD6: {
        auto d6 = std::make_unique<D6Joint>(*this);
        bound = d6->loadFromDesc(static_cast<const D6JointDesc&>(desc));
        joint = std::move(d6);
        break;
    }
    }
    // The joint is not in the list yet, so a failed bind destroys it on return.
    if (!bound)
        return nullptr;
    m_Joints.push_back(std::move(joint));
    return m_Joints.back().get();
}

void Scene::releaseJoint(Joint& joint)
{
    auto it = std::find_if(m_Joints.begin(), m_Joints.end(), [&](const auto& owned) { return owned.get() == &joint; });
    if (it == m_Joints.end())
    {
        reportError(kErrorInvalidParameter, "Scene::releaseJoint: the joint is not in this scene");
        return;
    }
    // A break still waiting in the queue would otherwise leave DeliverBrokenJoints with a pointer
    // to a destroyed joint.
    std::erase_if(m_BrokenJoints, [&](const BrokenJoint& broken) { return broken.joint == &joint; });
    m_Joints.erase(it);
}

void Scene::QueueBrokenJoint(Joint& joint, float impulse)
{
    // Only records the break. The user is told at the end of RunStep, once the stepping and the
    // contact reports are over.
    m_BrokenJoints.push_back({&joint, impulse});
}

void Scene::simulate(float elapsedTime)
{
    if (m_SimulatePending)
    {
        reportError(kErrorInvalidOperation, "Scene::simulate: the previous step's results were not fetched");
        return;
    }
    if (!std::isfinite(elapsedTime) || elapsedTime < 0.0f)
    {
        reportError(kErrorInvalidParameter, "Scene::simulate: the elapsed time must be finite and not negative");
        return;
    }
    // Nothing moves yet: the time is only stored, and fetchResults does the whole step on the
    // caller's thread. A second simulate before that is refused, as it would overwrite the stored
    // time.
    m_PendingTime = elapsedTime;
    m_SimulatePending = true;
}

bool Scene::checkResults(SimulationStatus, bool) const
{
    // A pending step always counts as ready, because fetchResults computes it on the spot and has
    // nothing to wait for.
    return m_SimulatePending;
}

bool Scene::fetchResults(SimulationStatus, bool)
{
    if (!m_SimulatePending)
        return false;
    RunStep(m_PendingTime);
    // Cleared only after the step, so a report that calls simulate or createActor during it is
    // still refused.
    m_SimulatePending = false;
    return true;
}

void Scene::OnShapeGroupChanged()
{
    // A shape's group matters both to the collision pairs and to scene queries, so each side has
    // to drop what it decided under the old group.
    OnFilterChanged();
    m_Query->ForgetFilteredProxies();
}

void Scene::RefreshFilteredPairs()
{
    m_FilterDirty = false;
    for (Actor* actor : m_ActorPointers)
    {
        // Bullet replaces the object's proxy, which discards its pairs and sends new ones through
        // the overlap filter. Trigger objects have proxies of their own and need the same.
        m_World->refreshBroadphaseProxy(actor->GetBody().body.get());
        for (uint32_t i = 0; i < actor->getNbShapes(); ++i)
            if (btCollisionObject* trigger = actor->getShapes()[i]->GetBullet().triggerObject.get())
                m_World->refreshBroadphaseProxy(trigger);
    }
}

void Scene::PrepareBodiesForStep(float dt)
{
    // One walk over the actors: each is read for the iteration count before its forces are
    // applied, which only touch its own body and never wake it.
    uint32_t iterations = 0;
    for (Actor* actor : m_ActorPointers)
    {
        if (!actor->isDynamic())
            continue;
        if (!actor->isSleeping())
            iterations = std::max(iterations, actor->GetBody().solverIterationCount);
        actor->ApplySmoothForces(dt);
    }
    // Bullet has one iteration count for the whole world, so the most demanding awake body sets
    // it. Awake counts of 4 and 12 beside a sleeping 30 give 12; with no body awake it is 4.
    m_World->getSolverInfo().m_numIterations = static_cast<int>(iterations == 0 ? 4 : iterations);
}

void Scene::RunStep(float dt)
{
    // Done before anything else, so this step already works with the changed filter settings.
    if (m_FilterDirty)
        RefreshFilteredPairs();
    btContactSolverInfo& info = m_World->getSolverInfo();
    // The parameter is held negated: -2 becomes a speed of 2, and a positive value is cut to 0.
    // Both settings are read anew each step, so a change to the SDK's parameters takes effect at
    // the next one.
    info.m_restitutionVelocityThreshold = std::max(0.0f, -m_SDK.getParameter(kParamBounceThreshold));
    info.m_linearSlop = m_SDK.getParameter(kParamSkinWidth);
    PrepareBodiesForStep(dt);
    float lastSubstep = dt;
    if (dt > 0.0f)
    {
        // With 0 as the maximum number of substeps, Bullet takes the whole of dt as a single step.
        if (m_TimeStepMethod == kTimeStepVariable)
            m_World->stepSimulation(dt, 0);
        else
        {
            // Bullet cuts the time into steps of m_MaxTimestep and carries the rest over: 0.05 s
            // at 0.02 gives two substeps and keeps 0.01. Time beyond m_MaxIter substeps is lost,
            // so a long frame slows the simulation down.
            m_World->stepSimulation(dt, static_cast<int>(m_MaxIter), m_MaxTimestep);
            lastSubstep = m_MaxTimestep;
        }
    }
    else
    {
        // A zero step finds contacts without moving anything.
        m_World->performDiscreteCollisionDetection();
    }
    // A zero step never enters stepSimulation, so forces on the bodies would otherwise last into
    // the next step.
    m_World->clearForces();
    // Contact and trigger reports go out after all substeps, when the bodies have their final
    // poses for this step. Broken joints follow them.
    m_Tracker->Update(*this, *m_Dispatcher, lastSubstep, m_ContactReport, m_TriggerReport);
    DeliverBrokenJoints();
}

void Scene::DeliverBrokenJoints()
{
    // Taken out first: a report may release joints.
    std::vector<BrokenJoint> broken;
    broken.swap(m_BrokenJoints);
    // Without a notify object the breaks are simply discarded. A joint is released only if the
    // report returns true; otherwise it stays in the scene.
    for (const BrokenJoint& entry : broken)
        if (m_Notify != nullptr && m_Notify->onJointBreak(entry.impulse, *entry.joint))
            releaseJoint(*entry.joint);
}

void Scene::BeforeSubstep(float dt)
{
    // Damping, limits and wheels of all dynamic actors come before the joints, so a joint's motor
    // or spring reads the velocities they leave behind.
    for (Actor* actor : m_ActorPointers)
    {
        if (!actor->isDynamic())
            continue;
        actor->ApplyDampingAndLimits(dt);
        for (uint32_t i = 0; i < actor->getNbShapes(); ++i)
            if (WheelShape* wheel = actor->getShapes()[i]->isWheel())
                wheel->Simulate(dt);
    }
    for (const auto& joint : m_Joints)
        joint->BeforeSubstep(dt);
}

void Scene::AfterSubstep(float)
{
    for (Actor* actor : m_ActorPointers)
    {
        if (!actor->isDynamic())
            continue;
        actor->ClampAngularVelocity();
        actor->SyncTriggers();
    }
    // Checked after each substep and not once per step, so a load that lasts for a single substep
    // can still break a joint.
    for (const auto& joint : m_Joints)
        joint->CheckBreak();
}

// Overwrites the friction and restitution that Bullet gave each contact point with values from the
// two shapes' materials. Static or dynamic friction is picked by the sliding speed, and a bouncing
// contact has its gap adjusted.
void Scene::CombineContactMaterials()
{
    const float bounceSpeed = std::max(0.0f, -m_SDK.getParameter(kParamBounceThreshold));
    const float skinWidth = m_SDK.getParameter(kParamSkinWidth);
    const int count = m_Dispatcher->getNumManifolds();
    for (int m = 0; m < count; ++m)
    {
        btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(m);
        const CollisionOwner* owner0 = static_cast<const CollisionOwner*>(manifold->getBody0()->getUserPointer());
        const CollisionOwner* owner1 = static_cast<const CollisionOwner*>(manifold->getBody1()->getUserPointer());
        // Triggers only detect touches, and an object without an owner has no material to look up.
        if (owner0 == nullptr || owner1 == nullptr || owner0->isTrigger || owner1->isTrigger)
            continue;
        const btRigidBody* body0 = btRigidBody::upcast(manifold->getBody0());
        const btRigidBody* body1 = btRigidBody::upcast(manifold->getBody1());
        for (int i = 0; i < manifold->getNumContacts(); ++i)
        {
            btManifoldPoint& point = manifold->getContactPoint(i);
            const Shape* shape0 = owner0->shape;
            const Shape* shape1 = owner1->shape;
            // An owner without a shape of its own stands for an actor's body, where the contact's
            // index picks the shape. An index out of range, such as -1, falls back to the first
            // shape, and an actor with none leaves it null.
            if (shape0 == nullptr)
            {
                const auto& shapes = owner0->actor->GetPhysicalShapes();
                shape0 = point.m_index0 >= 0 && static_cast<size_t>(point.m_index0) < shapes.size()
                             ? shapes[point.m_index0]
                             : (shapes.empty() ? nullptr : shapes[0]);
            }
            if (shape1 == nullptr)
            {
                const auto& shapes = owner1->actor->GetPhysicalShapes();
                shape1 = point.m_index1 >= 0 && static_cast<size_t>(point.m_index1) < shapes.size()
                             ? shapes[point.m_index1]
                             : (shapes.empty() ? nullptr : shapes[0]);
            }
            const Material* material0 = shape0 != nullptr ? getMaterialFromIndex(shape0->getMaterial()) : nullptr;
            const Material* material1 = shape1 != nullptr ? getMaterialFromIndex(shape1->getMaterial()) : nullptr;
            // A missing shape or a released material falls back to the default one, so both
            // references below are always valid.
            const MaterialDesc& a = (material0 != nullptr ? material0 : m_Materials[0].get())->GetDesc();
            const MaterialDesc& b = (material1 != nullptr ? material1 : m_Materials[0].get())->GetDesc();
            point.m_combinedRestitution =
                CombineMaterialValues(a.restitution, a.restitutionCombineMode, b.restitution, b.restitutionCombineMode);
            // The flag on one of the two materials is enough to remove friction from the contact.
            const bool frictionless = ((a.flags | b.flags) & kMaterialDisableFriction) != 0;
            const float staticFriction = frictionless ? 0.0f
                                                      : CombineMaterialValues(a.staticFriction, a.frictionCombineMode,
                                                                              b.staticFriction, b.frictionCombineMode);
            const float dynamicFriction = frictionless
                                              ? 0.0f
                                              : CombineMaterialValues(a.dynamicFriction, a.frictionCombineMode,
                                                                      b.dynamicFriction, b.frictionCombineMode);
            // The contact's velocity only decides a bounce and static against dynamic friction:
            // without either there is nothing to measure.
            if (!(point.m_combinedRestitution > 0.0f) && staticFriction == dynamicFriction)
            {
                point.m_combinedFriction = dynamicFriction;
                continue;
            }
            // Bullet expects the point relative to the centre of mass, and the result includes the
            // part due to spin.
            const btVector3 velocity0 =
                body0->getVelocityInLocalPoint(point.getPositionWorldOnA() - body0->getCenterOfMassPosition());
            const btVector3 velocity1 =
                body1->getVelocityInLocalPoint(point.getPositionWorldOnB() - body1->getCenterOfMassPosition());
            // Bullet's contact normal points from body 1 to body 0, so a closing contact has a
            // negative speed along it. With a bounce threshold of 2, a value of -3 means closing
            // at 3, which bounces.
            btVector3 relative = velocity0 - velocity1;
            // Bullet finds contacts a little before the touch and takes the gap (and the skin
            // width) off the bounce; a bouncing contact that is closing in is treated as touching
            // so the bounce is whole.
            if (point.m_combinedRestitution > 0.0f && point.getDistance() > -skinWidth &&
                -relative.dot(point.m_normalWorldOnB) > bounceSpeed)
                point.m_distance1 = -skinWidth;
            // Tested only after the bounce has been dealt with, because a frictionless contact can
            // still bounce.
            if (frictionless)
            {
                point.m_combinedFriction = 0.0f;
                continue;
            }
            // Taking away the part along the normal leaves the sliding velocity. Its squared
            // length is compared with the squared limit, 0.0001, which saves a square root.
            relative -= point.m_normalWorldOnB * relative.dot(point.m_normalWorldOnB);
            const bool sliding = relative.length2() > kStaticFrictionSpeed * kStaticFrictionSpeed;
            point.m_combinedFriction = sliding ? dynamicFriction : staticFriction;
        }
    }
}

bool Scene::raycastAnyShape(const Ray& worldRay, ShapesType shapesType, uint32_t groups, float maxDist) const
{
    struct AnyHit : RayHitVisitor
    {
        bool hit = false;
        bool Visit(const RaycastHit&) override
        {
            hit = true;
            // False tells the query to stop, since one hit settles the answer.
            return false;
        }
        // Whichever hit comes first answers the same.
        bool SeesHitOrder() const override { return false; }
    } visitor;
    QueryFilter filter;
    filter.shapesType = shapesType;
    filter.groups = groups;
    filter.raycast = true;
    m_Query->Raycast(worldRay, maxDist, filter, visitor);
    return visitor.hit;
}

Shape* Scene::raycastClosestShape(const Ray& worldRay, ShapesType shapesType, RaycastHit& hit, uint32_t groups,
                                  float maxDist) const
{
    struct ClosestHit : RayHitVisitor
    {
        RaycastHit best;
        bool Visit(const RaycastHit& candidate) override
        {
            // Of two hits at the same distance the first one visited is kept. Returning true lets
            // the search go on for a nearer one.
            if (best.shape == nullptr || candidate.distance < best.distance)
                best = candidate;
            return true;
        }
        // A later hit replaces the best only when it is nearer.
        float Reach() const override { return best.shape != nullptr ? best.distance : FLT_MAX; }
    } visitor;
    QueryFilter filter;
    filter.shapesType = shapesType;
    filter.groups = groups;
    filter.raycast = true;
    m_Query->Raycast(worldRay, maxDist, filter, visitor);
    // The caller's hit is written only when something was struck; after a miss it keeps its old
    // contents and the result is null.
    if (visitor.best.shape != nullptr)
        hit = visitor.best;
    return visitor.best.shape;
}

uint32_t Scene::raycastAllShapes(const Ray& worldRay, UserRaycastReport& report, ShapesType shapesType, uint32_t groups,
                                 float maxDist) const
{
    struct AllHits : RayHitVisitor
    {
        UserRaycastReport* report;
        uint32_t count = 0;
        bool Visit(const RaycastHit& hit) override
        {
            // Counted before the report is asked, so the hit at which the report stops the query
            // is included in the result.
            ++count;
            return report->onHit(hit);
        }
    } visitor;
    visitor.report = &report;
    QueryFilter filter;
    filter.shapesType = shapesType;
    filter.groups = groups;
    filter.raycast = true;
    m_Query->Raycast(worldRay, maxDist, filter, visitor);
    return visitor.count;
}

namespace
{

// A Bullet capsule standing on the segment of a kit capsule.
btTransform CapsuleTransform(const Capsule& capsule, float& height)
{
    const btVector3 p0 = ToBullet(capsule.p0);
    const btVector3 p1 = ToBullet(capsule.p1);
    btVector3 axis = p1 - p0;
    height = axis.length();
    btQuaternion rotation = btQuaternion::getIdentity();
    // A segment this short has no usable direction, and dividing by its length could fail. The
    // capsule then keeps the identity rotation and is practically a sphere.
    if (height > 1e-6f)
    {
        btVector3 yAxis(0.0f, 1.0f, 0.0f);
        btVector3 direction = axis / height;
        // Bullet's capsule stands along its Y axis, so this turns Y onto the segment. For (0, 0,
        // 0) to (0, 0, 2) the height is 2, Y turns to Z and the centre is (0, 0, 1). The height
        // does not include the round caps.
        rotation = shortestArcQuatNormalize2(yAxis, direction);
    }
    return btTransform(rotation, (p0 + p1) * 0.5f);
}

uint32_t SweepFlagsToShapes(uint32_t flags)
{
    // With neither flag set the mask is 0, which names no kind of shape.
    return ((flags & kSweepStatics) ? kStaticShapes : 0u) | ((flags & kSweepDynamics) ? kDynamicShapes : 0u);
}

} // namespace

uint32_t Scene::linearCapsuleSweep(const Capsule& worldCapsule, const Vec3& motion, uint32_t flags, uint32_t maxHits,
                                   SweepQueryHit* hits, uint32_t activeGroups) const
{
    // Also guarantees room for one hit, which the visitor below relies on when it writes before
    // checking the count.
    if (maxHits == 0 || hits == nullptr || !(worldCapsule.radius > 0.0f))
        return 0;
    float height = 0.0f;
    const btTransform pose = CapsuleTransform(worldCapsule, height);
    btCapsuleShape capsule(worldCapsule.radius, height);

    struct Collect : SweepHitVisitor
    {
        SweepQueryHit* hits;
        uint32_t maxHits;
        bool allHits;
        uint32_t count = 0;
        bool Visit(const SweepQueryHit& hit) override
        {
            // Without kSweepAllHits only the hit with the smallest t is kept, always in hits[0].
            // The count stays at 1 however many hits are visited, and the search goes on because a
            // later one may be earlier on the path.
            if (!allHits)
            {
                if (count == 0 || hit.t < hits[0].t)
                    hits[0] = hit;
                count = 1;
                return true;
            }
            // Hits are stored in the order they are visited, not sorted by t. With maxHits of 2
            // the second store returns false, so a third write never happens.
            hits[count++] = hit;
            return count < maxHits;
        }
    } visitor;
    visitor.hits = hits;
    visitor.maxHits = maxHits;
    visitor.allHits = (flags & kSweepAllHits) != 0;
    QueryFilter filter;
    filter.shapesType = SweepFlagsToShapes(flags);
    filter.groups = activeGroups;
    filter.includeTriggers = false;
    m_Query->Sweep(capsule, pose, ToBullet(motion), filter, visitor);
    return visitor.count;
}

namespace
{
// Whether any shape of the given kinds and groups overlaps the query shape at its pose.
bool AnyShapeOverlaps(const SceneQuery& query, const btCollisionShape& shape, const btTransform& pose,
                      ShapesType shapesType, uint32_t activeGroups)
{
    struct Any : ShapeVisitor
    {
        bool found = false;
        bool Visit(Shape&) override
        {
            // One overlapping shape is enough, so the query is told to stop.
            found = true;
            return false;
        }
    } visitor;
    QueryFilter filter;
    filter.shapesType = shapesType;
    filter.groups = activeGroups;
    // The true asks for the accurate test, which overlapSphereShapes leaves to its caller.
    query.Overlap(shape, pose, filter, true, visitor);
    return visitor.found;
}
} // namespace

bool Scene::checkOverlapSphere(const Sphere& worldSphere, ShapesType shapesType, uint32_t activeGroups) const
{
    // The negated comparison turns away NaN as well as zero and negative radii.
    if (!(worldSphere.radius > 0.0f))
        return false;
    btSphereShape sphere(worldSphere.radius);
    return AnyShapeOverlaps(*m_Query, sphere, btTransform(btQuaternion::getIdentity(), ToBullet(worldSphere.center)),
                            shapesType, activeGroups);
}

bool Scene::checkOverlapCapsule(const Capsule& worldCapsule, ShapesType shapesType, uint32_t activeGroups) const
{
    if (!(worldCapsule.radius > 0.0f))
        return false;
    float height = 0.0f;
    const btTransform pose = CapsuleTransform(worldCapsule, height);
    btCapsuleShape capsule(worldCapsule.radius, height);
    return AnyShapeOverlaps(*m_Query, capsule, pose, shapesType, activeGroups);
}

uint32_t Scene::overlapSphereShapes(const Sphere& worldSphere, ShapesType shapesType, uint32_t maxShapes,
                                    Shape** shapes, UserEntityReport<Shape*>* report, uint32_t activeGroups,
                                    bool accurateCollision) const
{
    if (!(worldSphere.radius > 0.0f))
        return 0;
    // The report gets its shapes in groups of up to 64, held in a fixed array: 150 overlaps arrive
    // as 64, 64 and 22.
    constexpr uint32_t kBatch = 64;
    struct Batches : ShapeVisitor
    {
        Shape** shapes;
        uint32_t maxShapes;
        UserEntityReport<Shape*>* report;
        Shape* batch[kBatch];
        uint32_t inBatch = 0;
        uint32_t count = 0;
        bool stopped = false;
        bool Flush()
        {
            // Once the report returns false, stopped stays set and ends the query. The batch is
            // emptied even without a report, or the array would overflow at the 65th shape.
            if (report != nullptr && inBatch > 0 && !report->onEvent(inBatch, batch))
                stopped = true;
            inBatch = 0;
            return !stopped;
        }
        bool Visit(Shape& shape) override
        {
            // The array takes only the first maxShapes shapes while the count goes on, so the
            // result can be larger than the array. A caller can compare the two to see whether
            // some were left out.
            if (shapes != nullptr && count < maxShapes)
                shapes[count] = &shape;
            ++count;
            batch[inBatch++] = &shape;
            // Flush runs only when the batch is full, so its answer can end the query at the end
            // of a batch but not in the middle.
            return inBatch < kBatch || Flush();
        }
    } visitor;
    visitor.shapes = shapes;
    visitor.maxShapes = maxShapes;
    visitor.report = report;
    btSphereShape sphere(worldSphere.radius);
    QueryFilter filter;
    filter.shapesType = shapesType;
    filter.groups = activeGroups;
    m_Query->Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBullet(worldSphere.center)), filter,
                     accurateCollision, visitor);
    // Hands over the last, partly filled batch, unless the report has already asked to stop. An
    // empty batch is not reported.
    if (!visitor.stopped)
        visitor.Flush();
    return visitor.count;
}

} // namespace PhysicsKit
