// Capsule character controller: collide-and-slide in three passes (up by the step offset,
// sideways, down again), steep slopes treated as walls, hits reported to the engine.
#include "Platform/PhysicsKit/Controller.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/ActorBody.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/CapsuleShape.h"
#include "Platform/PhysicsKit/ControllerManager.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/SceneQuery.h"
#include "Platform/PhysicsKit/Shape.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace PhysicsKit
{

namespace
{

// Moves a capsule through the scene by sweeping it and sliding along what it meets. move() first
// pushes the capsule out of overlaps, then DoMove runs the up, side and down passes, each a loop
// in SweepPass around SweepCapsule. The passes share m_Position as their working position, and the
// down pass also reads m_StandingHeight, which move() must set beforehand. Hits go to the engine
// through ReportHit, whose answer can push a body. The actor is placed only once the final
// position is known.
constexpr int kMaxSlideIterations = 10;
// Distance kept from what the swept capsule meets, so the next sweep starts clear of it.
constexpr float kContactOffset = 0.001f;
constexpr int kDepenetrationIterations = 4;

// Push speed: a pushed body is brought up to the controller's move length per this time.
constexpr float kPushTime = 0.02f;

struct ClosestSweep : SweepHitVisitor
{
    SweepQueryHit best;
    Vec3 motion;
    bool found = false;
    bool Visit(const SweepQueryHit& hit) override
    {
        // A surface the capsule already touches and moves away from does not stop it.
        if (Dot(hit.normal, motion) >= 0.0f)
            return true;
        if (!found || hit.t < best.t)
            best = hit;
        found = true;
        return true;
    }
};

} // namespace

Controller::Controller(ControllerManager& manager, Scene& scene, Actor& actor, const CapsuleControllerDesc& desc)
    : userData(desc.userData), m_Manager(manager), m_Scene(scene), m_Actor(actor), m_Position(desc.position),
      m_FilteredPosition(desc.position), m_Radius(desc.radius), m_Height(desc.height), m_SlopeLimit(desc.slopeLimit),
      m_SkinWidth(desc.skinWidth), m_StepOffset(desc.stepOffset), m_Callback(desc.callback),
      m_Interaction(desc.interactionFlag), m_ClimbingMode(desc.climbingMode)
{
}

Vec3 Controller::Center() const
{
    return {static_cast<float>(m_Position.x), static_cast<float>(m_Position.y), static_cast<float>(m_Position.z)};
}

void Controller::SetCenter(const Vec3& center)
{
    m_Position = {center.x, center.y, center.z};
}

bool Controller::IsWalkable(const Vec3& normal) const
{
    return m_SlopeLimit <= 0.0f || normal.y >= m_SlopeLimit;
}

bool Controller::setPosition(const ExtendedVec3& position)
{
    m_Position = position;
    // The filter restarts at the target, so a teleport is not smoothed over the following updates.
    m_FilteredPosition = position;
    m_Actor.setGlobalPosition(Center());
    return true;
}

// Both switches are needed: m_Collision makes move() skip its sweeps, and the actor flag keeps
// other shapes from colliding with the controller's actor.
void Controller::setCollision(bool enabled)
{
    m_Collision = enabled;
    if (enabled)
        m_Actor.clearActorFlag(kActorDisableCollision);
    else
        m_Actor.raiseActorFlag(kActorDisableCollision);
}

void Controller::UpdateActorShape()
{
    if (m_Actor.getNbShapes() == 0)
        return;
    if (CapsuleShape* capsule = m_Actor.getShapes()[0]->isCapsule())
    {
        capsule->setRadius(m_Radius);
        capsule->setHeight(m_Height);
    }
}

// A non-finite or non-positive radius is refused and the old one stays. The centre does not move,
// so a larger capsule may overlap its surroundings until the next colliding move() runs
// Depenetrate.
bool Controller::setRadius(float radius)
{
    if (!std::isfinite(radius) || radius <= 0.0f)
        return false;
    m_Radius = radius;
    UpdateActorShape();
    return true;
}

bool Controller::setHeight(float height)
{
    if (!std::isfinite(height) || height < 0.0f)
        return false;
    m_Height = height;
    UpdateActorShape();
    return true;
}

// Closes the fraction s of the remaining gap on each call. With sharpness 0.25 and a target of 10,
// a start at 0 goes to 2.5, then 4.375; 1 reaches the target at once and 0 stands still.
void Controller::UpdateFilteredPosition()
{
    const double s = std::clamp(static_cast<double>(m_Sharpness), 0.0, 1.0);
    m_FilteredPosition.x += (m_Position.x - m_FilteredPosition.x) * s;
    m_FilteredPosition.y += (m_Position.y - m_FilteredPosition.y) * s;
    m_FilteredPosition.z += (m_Position.z - m_FilteredPosition.z) * s;
}

// Returns false and leaves hit untouched when nothing stops the motion. The controller's own actor
// is excluded, since the sweep starts inside it.
bool Controller::SweepCapsule(const Vec3& from, const Vec3& motion, uint32_t activeGroups, SweepQueryHit& hit) const
{
    // The swept capsule carries the skin, so the controller stays a skin's width from what it touches.
    btCapsuleShape capsule(m_Radius + m_SkinWidth, m_Height);
    QueryFilter filter;
    filter.groups = activeGroups;
    filter.excludeActor = &m_Actor;
    filter.includeTriggers = false;
    ClosestSweep visitor;
    visitor.motion = motion;
    m_Scene.GetQuery().Sweep(capsule, btTransform(btQuaternion::getIdentity(), ToBullet(from)), ToBullet(motion),
                             filter, visitor);
    if (visitor.found)
        hit = visitor.best;
    return visitor.found;
}

void Controller::ReportHit(const SweepQueryHit& hit, const Vec3& direction, float length)
{
    if (m_Callback == nullptr || hit.hitShape == nullptr)
        return;
    Actor& other = hit.hitShape->getActor();
    if (Controller* controller = m_Manager.FindByActor(other))
    {
        m_Callback->onControllerHit({this, controller});
        return;
    }
    ControllerShapeHit report;
    report.controller = this;
    report.shape = hit.hitShape;
    report.worldPos = {hit.point.x, hit.point.y, hit.point.z};
    report.worldNormal = hit.normal;
    report.dir = direction;
    report.length = length;
    const ControllerAction action = m_Callback->onShapeHit(report);
    // A pushed body is brought up to the speed of the move along its direction (the move's
    // length per kPushTime), never slowed down.
    if (action == kControllerActionPush && other.isDynamic() && !other.IsKinematic())
    {
        // The impulse is the mass times the missing speed. For length 0.1 the target is 0.1 / 0.02
        // = 5, so a body whose contact point already moves at 2 along direction gets 3 times its
        // mass.
        const float speed = Dot(other.getPointVelocity(hit.point), direction);
        const float target = length / kPushTime;
        if (speed < target)
            other.addForceAtPos(direction * ((target - speed) * other.getMass()), hit.point, kImpulse, true);
    }
}

Vec3 Controller::SurfaceNormal(const SweepQueryHit& hit) const
{
    // The capsule meets edges with a slanted contact normal; the surface under the contact
    // decides whether it can be stood on. A short ray just inside the contact finds it.
    const Vec3 inward{-hit.normal.x, 0.0f, -hit.normal.z};
    const float length = Magnitude(inward);
    const Vec3 offset = length > 1e-6f ? inward * (0.01f / length) : Vec3{};
    const Ray ray{hit.point + offset + Vec3{0.0f, 0.05f, 0.0f}, {0.0f, -1.0f, 0.0f}};
    RaycastHit surface;
    if (hit.hitShape != nullptr && hit.hitShape->raycast(ray, 0.1f, surface, false))
        return surface.worldNormal;
    return hit.normal;
}

Controller::PassResult Controller::SweepPass(PassKind kind, Vec3 motion, uint32_t activeGroups, float minDist)
{
    PassResult result;
    // The floor of 1e-5 keeps a minDist of 0 from letting a near-zero motion reach the division by
    // length.
    const float threshold = std::max(minDist, 1e-5f);
    for (int iteration = 0; iteration < kMaxSlideIterations; ++iteration)
    {
        const float length = Magnitude(motion);
        if (length < threshold)
            break;
        const Vec3 direction = motion * (1.0f / length);
        SweepQueryHit hit;
        if (!SweepCapsule(Center(), motion, activeGroups, hit))
        {
            SetCenter(Center() + motion);
            break;
        }
        // Stops short of the contact by kContactOffset but never goes backwards. With length 1 and
        // t 0.4 travel is 0.399, and 0.601 of the motion remains.
        const float travel = std::max(0.0f, hit.t * length - kContactOffset);
        SetCenter(Center() + direction * travel);
        motion = motion * (1.0f - travel / length);
        result.hit = true;
        result.lastNormal = hit.normal;
        ReportHit(hit, direction, length);
        if (kind == PassKind::Up)
            break;
        if (kind == PassKind::Down)
        {
            const Vec3 surface = SurfaceNormal(hit);
            result.lastNormal = surface;
            // Ground counts as walkable when its surface is and it lies within the step offset
            // above where the controller stood; higher edges are walls.
            if (IsWalkable(surface) && hit.point.y <= m_StandingHeight + m_StepOffset + kContactOffset)
                break;
            result.steepGround = true;
            // On steep ground the rest of the drop is turned along the contact plane, so the
            // capsule slides down and sweeps again.
            motion = motion - hit.normal * Dot(motion, hit.normal);
            continue;
        }
        // Sideways everything is a wall: slide along its horizontal normal only.
        Vec3 wall{hit.normal.x, 0.0f, hit.normal.z};
        const float wallLength = Magnitude(wall);
        // A nearly vertical normal gives no horizontal direction to slide along, so the pass ends
        // here.
        if (wallLength < 1e-4f)
            break;
        wall = wall * (1.0f / wallLength);
        // Removes the part of the motion that runs into the wall: (1, 0, 1) against the wall
        // normal (-1, 0, 0) becomes (0, 0, 1).
        motion = motion - wall * Dot(motion, wall);
        motion.y = 0.0f;
    }
    return result;
}

uint32_t Controller::DoMove(const Vec3& displacement, uint32_t activeGroups, float minDist, float stepOffset,
                            bool& landedOnSteep)
{
    uint32_t flags = 0;
    landedOnSteep = false;
    const Vec3 side{displacement.x, 0.0f, displacement.z};
    const bool hasSide = Magnitude(side) > 0.0f;
    const float rise = std::max(displacement.y, 0.0f);
    // The step lift is added only for sideways moves, so standing still or falling straight down
    // never raises the capsule.
    const float upMotion = rise + (hasSide ? stepOffset : 0.0f);
    float stepUsed = 0.0f;
    if (upMotion > 0.0f)
    {
        const float before = Center().y;
        const PassResult up = SweepPass(PassKind::Up, {0.0f, upMotion, 0.0f}, activeGroups, minDist);
        if (up.hit && rise > 0.0f)
            flags |= kControllerCollisionUp;
        // Counts only the lift beyond the requested rise, which the down pass has to take back.
        // With rise 0.1 and step offset 0.5, a ceiling that stops the capsule after 0.3 leaves
        // 0.2.
        stepUsed = std::max(0.0f, Center().y - before - rise);
    }
    if (hasSide && SweepPass(PassKind::Side, side, activeGroups, minDist).hit)
        flags |= kControllerCollisionSides;
    const float downMotion = stepUsed + std::max(-displacement.y, 0.0f);
    if (downMotion > 0.0f)
    {
        const PassResult down = SweepPass(PassKind::Down, {0.0f, -downMotion, 0.0f}, activeGroups, minDist);
        if (down.hit && down.lastNormal.y > 0.0f)
            flags |= kControllerCollisionDown;
        landedOnSteep = down.steepGround && stepUsed > 0.0f;
    }
    return flags;
}

// Moves the capsule out of the deepest overlap, then searches again from the new position, as one
// push can lead into another shape. After kDepenetrationIterations rounds some overlap may remain.
// The skin is left out, so shapes that reach only into the skin do not push.
void Controller::Depenetrate(uint32_t activeGroups)
{
    btCapsuleShape capsule(m_Radius, m_Height);
    QueryFilter filter;
    filter.groups = activeGroups;
    filter.excludeActor = &m_Actor;
    filter.includeTriggers = false;
    for (int iteration = 0; iteration < kDepenetrationIterations; ++iteration)
    {
        struct Deepest : ShapeVisitor
        {
            const SceneQuery* query;
            const btCollisionShape* capsule;
            btTransform pose;
            btVector3 push{0.0f, 0.0f, 0.0f};
            float depth = 0.0f;
            bool Visit(Shape& shape) override
            {
                btVector3 direction;
                float shapeDepth = 0.0f;
                if (query->Penetration(shape, *capsule, pose, direction, shapeDepth) && shapeDepth > depth)
                {
                    depth = shapeDepth;
                    push = direction;
                }
                return true;
            }
        } visitor;
        visitor.query = &m_Scene.GetQuery();
        visitor.capsule = &capsule;
        visitor.pose = btTransform(btQuaternion::getIdentity(), ToBullet(Center()));
        m_Scene.GetQuery().Overlap(capsule, visitor.pose, filter, false, visitor);
        if (visitor.depth <= 0.0f)
            return;
        SetCenter(Center() + FromBullet(visitor.push) * (visitor.depth + kContactOffset));
    }
}

void Controller::move(const Vec3& displacement, uint32_t activeGroups, float minDist, uint32_t& collisionFlags,
                      float sharpness)
{
    m_Sharpness = sharpness;
    collisionFlags = 0;
    if (!IsFinite(displacement))
        return;
    if (!m_Collision)
    {
        SetCenter(Center() + displacement);
    }
    else
    {
        Depenetrate(activeGroups);
        const Vec3 start = Center();
        // Taken after Depenetrate, so the step limit counts from the corrected position. Centre 2,
        // height 1, radius 0.5 and skin 0.1 give 0.9; with step offset 0.5, walkable ground is
        // accepted up to 1.401.
        m_StandingHeight = start.y - 0.5f * m_Height - m_Radius - m_SkinWidth;
        bool landedOnSteep = false;
        collisionFlags = DoMove(displacement, activeGroups, minDist, m_StepOffset, landedOnSteep);
        // Stepping up onto a slope too steep to stand on is undone: the move is done again
        // without the step offset, so the slope stops the controller like a wall.
        if (landedOnSteep)
        {
            SetCenter(start);
            // The flags are overwritten, not merged, so contacts of the undone attempt do not show
            // in collisionFlags.
            collisionFlags = DoMove(displacement, activeGroups, minDist, 0.0f, landedOnSteep);
        }
    }
    m_Actor.moveGlobalPosition(Center());
    UpdateFilteredPosition();
}

} // namespace PhysicsKit
