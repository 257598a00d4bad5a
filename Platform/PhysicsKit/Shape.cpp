// Shape base: groups, materials, flags, poses, bounds and single-shape queries.
#include "Platform/PhysicsKit/Shape.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/ActorBody.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/CCDSkeleton.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/SceneQuery.h"
#include "Platform/PhysicsKit/ShapeBullet.h"
#include "Platform/PhysicsKit/UserOutputStream.h"
#include "Platform/PhysicsKit/WheelShape.h"

namespace PhysicsKit
{

// Keeps one shape's group, material, flags and local pose, and the Bullet objects that stand for
// them. The local pose is held twice, as a Mat34 for callers and as a Bullet transform for the
// maths, and setLocalPose writes both. BuildCollisionShape must run before UpdateTriggerObject,
// which drops the trigger object when there is no Bullet shape. Setters check their input first
// and report an error without changing anything when it is bad. Changes that affect collision are
// passed on to the actor or the scene, while world poses are worked out on demand from the actor's
// body.
Shape::Shape(Actor& actor, uint32_t id, const ShapeDesc& desc)
    : userData(desc.userData), m_Actor(actor), m_Id(id), m_Type(desc.type), m_Group(desc.group),
      m_MaterialIndex(desc.materialIndex), m_Flags(desc.shapeFlags), m_LocalPose(desc.localPose),
      m_Skeleton(desc.ccdSkeleton), m_Bullet(std::make_unique<ShapeBullet>())
{
    m_Bullet->localPose = ToBullet(m_LocalPose);
    m_Bullet->triggerOwner = {&actor, this, true};
    if (m_Skeleton != nullptr)
        m_Skeleton->AddReference();
}

Shape::~Shape()
{
    // Balances the reference taken in the constructor; shapes can't be copied, so the two stay
    // paired.
    if (m_Skeleton != nullptr)
        m_Skeleton->RemoveReference();
}

void Shape::ReleaseResources()
{
    // The trigger object goes first because it holds a raw pointer to the collision shape.
    m_Bullet->triggerObject.reset();
    m_Bullet->shape.reset();
}

btCollisionShape* Shape::GetCollisionShape() const
{
    return m_Bullet->shape.get();
}

btCollisionObject* Shape::GetCollisionObject() const
{
    if (m_Bullet->triggerObject)
        return m_Bullet->triggerObject.get();
    return m_Actor.GetBody().body.get();
}

btTransform Shape::GetShapeWorldTransform() const
{
    if (m_Bullet->triggerObject)
        return m_Bullet->triggerObject->getWorldTransform();
    // A physical shape is placed from the body's own transform through objectTransform, not from
    // the actor pose through localPose. Wheels, and triggers that have no object yet, fall through
    // to the last line.
    if (IsPhysical())
        return m_Actor.GetBody().body->getWorldTransform() * m_Bullet->objectTransform;
    return m_Actor.GetBody().ActorPose() * m_Bullet->localPose;
}

void Shape::BuildCollisionShape()
{
    m_Bullet->shape = CreateCollisionShape();
    // Lets code that is handed only the Bullet shape find its way back here; wheels have no Bullet
    // shape to mark.
    if (m_Bullet->shape)
        m_Bullet->shape->setUserPointer(this);
}

void Shape::UpdateTriggerObject()
{
    if (!IsTrigger() || !m_Bullet->shape)
    {
        m_Bullet->triggerObject.reset();
        return;
    }
    // An existing object is reused, so its address survives updates; everything below is set again
    // each time.
    if (!m_Bullet->triggerObject)
        m_Bullet->triggerObject = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *m_Bullet->triggerObject;
    object.setCollisionShape(m_Bullet->shape.get());
    object.setUserPointer(&m_Bullet->triggerOwner);
    object.setCollisionFlags(
        btCollisionObject::CF_NO_CONTACT_RESPONSE |
        (m_Actor.isDynamic() ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    // Bullet skips pairs in which both objects are inactive, so the trigger is kept awake to go on
    // meeting sleeping bodies.
    object.forceActivationState(DISABLE_DEACTIVATION);
    object.setWorldTransform(m_Actor.GetBody().ActorPose() * m_Bullet->localPose);
}

bool Shape::GetVolumeProperties(float&, Vec3&) const
{
    return false;
}

void Shape::DimensionsChanged()
{
    m_Actor.RebuildCollision(this);
}

void Shape::setGroup(uint16_t group)
{
    if (group >= kCollisionGroupCount)
    {
        m_Actor.getScene().reportError(kErrorInvalidParameter, "Shape::setGroup: collision groups are 0 to 31");
        return;
    }
    // Setting the same group again returns here, so the scene is not notified for nothing.
    if (group == m_Group)
        return;
    m_Group = group;
    m_Actor.getScene().OnShapeGroupChanged();
}

void Shape::setMaterial(uint16_t materialIndex)
{
    if (m_Actor.getScene().getMaterialFromIndex(materialIndex) == nullptr)
    {
        m_Actor.getScene().reportError(kErrorInvalidParameter, "Shape::setMaterial: material index " +
                                                                   std::to_string(materialIndex) + " does not exist");
        return;
    }
    m_MaterialIndex = materialIndex;
}

void Shape::setFlag(ShapeFlag flag, bool value)
{
    // Read before the flags change, to compare afterwards. IsTrigger is false for wheels, so
    // toggling the trigger flag on one changes the bit but rebuilds nothing.
    const bool wasTrigger = IsTrigger();
    if (value)
        m_Flags |= flag;
    else
        m_Flags &= ~static_cast<uint32_t>(flag);
    if (wasTrigger != IsTrigger())
    {
        // At this point GetCollisionObject still returns the object used before the change; the
        // rebuild comes after.
        m_Actor.getScene().OnShapeReleased(*this);
        m_Actor.RebuildCollision();
    }
}

void Shape::setLocalPose(const Mat34& pose)
{
    if (!IsFinite(pose))
    {
        m_Actor.getScene().reportError(kErrorInvalidParameter, "Shape::setLocalPose: the pose is not finite");
        return;
    }
    m_LocalPose = pose;
    m_Bullet->localPose = ToBullet(pose);
    m_Actor.ShapePoseChanged(*this);
}

void Shape::setGlobalPose(const Mat34& pose)
{
    if (!IsFinite(pose))
    {
        m_Actor.getScene().reportError(kErrorInvalidParameter, "Shape::setGlobalPose: the pose is not finite");
        return;
    }
    // With no rotation, an actor at x = 10 and a requested world x = 12 give a local x of 2.
    setLocalPose(FromBullet(m_Actor.GetBody().ActorPose().inverse() * ToBullet(pose)));
}

Mat34 Shape::getGlobalPose() const
{
    return FromBullet(m_Actor.GetBody().ActorPose() * m_Bullet->localPose);
}

void Shape::getWorldBounds(Bounds3& bounds) const
{
    const btTransform world = GetShapeWorldTransform();
    btVector3 low, high;
    if (m_Bullet->shape)
    {
        m_Bullet->shape->getAabb(world, low, high);
    }
    else
    {
        // A wheel: the room its rim can take along the suspension.
        const WheelShape* wheel = const_cast<Shape*>(this)->isWheel();
        // A radius of 0.4 and a travel of 0.3 give a cube reaching 0.7 each way from the origin,
        // whatever the wheel's orientation. Any other shape without a Bullet shape gets a single
        // point.
        const float reach = wheel != nullptr ? wheel->getRadius() + wheel->getSuspensionTravel() : 0.0f;
        low = world.getOrigin() - btVector3(reach, reach, reach);
        high = world.getOrigin() + btVector3(reach, reach, reach);
    }
    bounds.min = FromBullet(low);
    bounds.max = FromBullet(high);
}

bool Shape::raycast(const Ray& worldRay, float maxDist, RaycastHit& hit, bool) const
{
    // Written as a negated comparison so that a NaN distance is rejected too.
    if (!m_Bullet->shape || !(maxDist > 0.0f))
        return false;
    // Only the part of the ray near the shape matters; clipping keeps the hit precise.
    btVector3 low, high;
    m_Bullet->shape->getAabb(GetShapeWorldTransform(), low, high);
    const btVector3 from = ToBullet(worldRay.orig);
    const btVector3 dir = ToBullet(worldRay.dir);
    // Distance to the centre of the bounds, plus their full diagonal, plus a margin of 1. From 10
    // units away, a 2 x 2 x 2 box gives about 14.46, so a maxDist of 1000 is cut to that. This
    // takes the ray direction to be of unit length.
    const float reach = (from - (low + high) * 0.5f).length() + (high - low).length() + 1.0f;
    const float length = std::min(maxDist, reach);
    return SceneQuery::RaycastShape(*this, from, from + dir * length, hit) && hit.distance <= maxDist;
}

bool Shape::checkOverlapSphere(const Sphere& worldSphere) const
{
    if (!m_Bullet->shape || !(worldSphere.radius > 0.0f))
        return false;
    btSphereShape sphere(worldSphere.radius);
    return m_Actor.getScene().GetQuery().ShapeOverlaps(
        *this, sphere, btTransform(btQuaternion::getIdentity(), ToBullet(worldSphere.center)));
}

} // namespace PhysicsKit
