// World queries over the broadphase, tested shape by shape.
#include "Platform/PhysicsKit/SceneQuery.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/CollisionOwner.h"
#include "Platform/PhysicsKit/KitBroadphase.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Platform/PhysicsKit/ShapeBullet.h"
#include "Platform/PhysicsKit/TriangleMesh.h"
#include "Platform/PhysicsKit/TriangleMeshShape.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace PhysicsKit
{

namespace
{

// Calls fn(shape) for every kit shape of a Bullet object; fn answers false to stop.
template <typename Fn> bool ForEachShape(const btCollisionObject& object, Fn&& fn)
{
    const CollisionOwner* owner = static_cast<const CollisionOwner*>(object.getUserPointer());
    if (owner == nullptr)
        return true;
    if (owner->isTrigger || owner->shape != nullptr)
        return fn(*owner->shape);
    for (Shape* shape : owner->actor->GetPhysicalShapes())
        if (!fn(*shape))
            return false;
    return true;
}

struct SingleRayCallback : btCollisionWorld::RayResultCallback
{
    btTransform shapeWorld;
    btVector3 normal{0.0f, 0.0f, 0.0f};
    int triangle = -1;

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        normal = normalInWorldSpace ? result.m_hitNormalLocal : shapeWorld.getBasis() * result.m_hitNormalLocal;
        triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return result.m_hitFraction;
    }
};

struct SingleSweepCallback : btCollisionWorld::ConvexResultCallback
{
    btTransform shapeWorld;
    btVector3 normal{0.0f, 0.0f, 0.0f};
    btVector3 point{0.0f, 0.0f, 0.0f};
    int triangle = -1;

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        m_closestHitFraction = result.m_hitFraction;
        normal = normalInWorldSpace ? result.m_hitNormalLocal : shapeWorld.getBasis() * result.m_hitNormalLocal;
        point = result.m_hitPointLocal;
        triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return result.m_hitFraction;
    }
};

class OverlapResult : public btManifoldResult
{
public:
    OverlapResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) : btManifoldResult(a, b) {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override
    {
        if (depth <= 0.0f)
            overlap = true;
    }
    bool overlap = false;
};

class PenetrationResult : public btManifoldResult
{
public:
    PenetrationResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) : btManifoldResult(a, b) {}
    void addContactPoint(const btVector3& normalOnB, const btVector3&, btScalar depth) override
    {
        if (depth < deepest)
        {
            deepest = depth;
            normal = normalOnB;
        }
    }
    float deepest = 0.0f;
    btVector3 normal{0.0f, 1.0f, 0.0f};
};

void Barycentric(const TriangleMesh& mesh, uint32_t triangle, const btVector3& localPoint, float& u, float& v)
{
    const std::vector<uint32_t>& indices = mesh.GetIndices();
    const std::vector<Vec3>& vertices = mesh.GetVertices();
    const btVector3 a = ToBullet(vertices[indices[triangle * 3]]);
    const btVector3 b = ToBullet(vertices[indices[triangle * 3 + 1]]);
    const btVector3 c = ToBullet(vertices[indices[triangle * 3 + 2]]);
    const btVector3 e1 = b - a, e2 = c - a, p = localPoint - a;
    const float d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2), p1 = p.dot(e1), p2 = p.dot(e2);
    const float denominator = d11 * d22 - d12 * d12;
    u = denominator != 0.0f ? (d22 * p1 - d12 * p2) / denominator : 0.0f;
    v = denominator != 0.0f ? (d11 * p2 - d12 * p1) / denominator : 0.0f;
}

// Whether a proxy's object holds a shape of the groups and kinds, as SceneQuery::Accepts asks.
bool ProxyMayHoldAccepted(const btBroadphaseProxy& proxy, uint32_t groups, uint32_t shapesType)
{
    bool found = false;
    ForEachShape(*static_cast<const btCollisionObject*>(proxy.m_clientObject), [&](const Shape& shape) {
        const uint32_t kind = shape.getActor().isDynamic() ? kDynamicShapes : kStaticShapes;
        found = (shapesType & kind) != 0 && (groups & (1u << shape.getGroup())) != 0;
        return !found;
    });
    return found;
}

btCollisionObject* ObjectOf(const Shape& shape)
{
    return shape.GetCollisionObject();
}

// The segment from to to against a sphere or a box is worked out in closed form, exactly, where
// the general convex cast iterates and stops within its tolerance of the surface. As with the
// cast, a segment that starts inside the volume does not hit it, nor one that only touches it
// at its end. A hit gives the fraction of the segment and the outward normal (not unit).
bool RaycastSphere(btScalar radius, const btTransform& world, const btVector3& from, const btVector3& to,
                   btScalar& fraction, btVector3& normal)
{
    const btVector3 d = to - from;
    const btVector3 m = from - world.getOrigin();
    const btScalar c = m.dot(m) - radius * radius;
    const btScalar a = d.dot(d);
    const btScalar b = m.dot(d);
    // Inside, no segment, or heading away.
    if (c <= 0.0f || !(a > 0.0f) || b >= 0.0f)
        return false;
    const btScalar discriminant = b * b - a * c;
    if (discriminant < 0.0f)
        return false;
    const btScalar t = (-b - btSqrt(discriminant)) / a;
    if (t < 0.0f || !(t < 1.0f))
        return false;
    fraction = t;
    normal = m + d * t;
    return true;
}

// Clips the line start + t * d to the box between low and high, one pair of faces at a time,
// narrowing [enter, leave]; false when nothing is left. enterAxis names the axis whose faces
// raised enter last, or stays -1 when none did.
bool ClipToSlabs(const btVector3& start, const btVector3& d, const btVector3& low, const btVector3& high,
                 btScalar& enter, btScalar& leave, int& enterAxis)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::fabs(d[axis]) < 1e-12f)
        {
            if (start[axis] < low[axis] || start[axis] > high[axis])
                return false;
            continue;
        }
        btScalar slabEnter = (low[axis] - start[axis]) / d[axis];
        btScalar slabLeave = (high[axis] - start[axis]) / d[axis];
        if (slabEnter > slabLeave)
            std::swap(slabEnter, slabLeave);
        if (slabEnter > enter)
        {
            enter = slabEnter;
            enterAxis = axis;
        }
        leave = std::min(leave, slabLeave);
        if (enter > leave)
            return false;
    }
    return true;
}

bool RaycastBox(const btVector3& half, const btTransform& world, const btVector3& from, const btVector3& to,
                btScalar& fraction, btVector3& normal)
{
    const btVector3 start = world.invXform(from);
    const btVector3 d = world.invXform(to) - start;
    btScalar enter = 0.0f;
    btScalar leave = 1.0f;
    int enterAxis = -1;
    // No entering face: the segment starts inside.
    if (!ClipToSlabs(start, d, -half, half, enter, leave, enterAxis) || enterAxis < 0 || !(enter < 1.0f))
        return false;
    btVector3 local(0.0f, 0.0f, 0.0f);
    local[enterAxis] = d[enterAxis] > 0.0f ? -1.0f : 1.0f;
    fraction = enter;
    normal = world.getBasis() * local;
    return true;
}

enum class PrimitiveRay
{
    kOtherShape,
    kMiss,
    kHit,
};

PrimitiveRay RaycastPrimitive(const btCollisionShape& collisionShape, const btTransform& world, const btVector3& from,
                              const btVector3& to, btScalar& fraction, btVector3& normal)
{
    bool hit = false;
    switch (collisionShape.getShapeType())
    {
    case SPHERE_SHAPE_PROXYTYPE:
        hit = RaycastSphere(static_cast<const btSphereShape&>(collisionShape).getRadius(), world, from, to, fraction,
                            normal);
        break;
    case BOX_SHAPE_PROXYTYPE:
        hit = RaycastBox(static_cast<const btBoxShape&>(collisionShape).getHalfExtentsWithMargin(), world, from, to,
                         fraction, normal);
        break;
    default:
        return PrimitiveRay::kOtherShape;
    }
    return hit ? PrimitiveRay::kHit : PrimitiveRay::kMiss;
}

} // namespace

// Tests the accepted shapes of each broadphase leaf a ray walk reaches and hands their hits to
// the visitor, until it stops.
struct RayLeafCallback : btBroadphaseRayCallback
{
    const QueryFilter* filter = nullptr;
    RayHitVisitor* visitor = nullptr;
    btVector3 from, to;
    float dirLength = 0.0f;
    bool stopped = false;

    bool process(const btBroadphaseProxy* proxy) override
    {
        if (stopped)
            return false;
        ForEachShape(*static_cast<const btCollisionObject*>(proxy->m_clientObject), [&](Shape& shape) {
            RaycastHit hit;
            if (SceneQuery::Accepts(shape, *filter) && SceneQuery::RaycastShape(shape, from, to, hit))
                stopped = !visitor->Visit(hit);
            return !stopped;
        });
        return !stopped;
    }
};

namespace
{

// Slack on the visitor's reach when the walk leaves out tree nodes, as a share of the ray's length
// (plus one unit): far above the rounding of the bounds test and of hit distances, so no node
// that could hold a hit within the reach is left out.
constexpr float kReachSlack = 1e-3f;

// How far along the ray (in units of its direction) the walk still enters nodes.
float WalkLimit(const RayLeafCallback& callback)
{
    const float reach = callback.visitor->Reach();
    if (!(reach < FLT_MAX) || !(callback.dirLength > 0.0f))
        return callback.m_lambda_max;
    const float limit = reach / callback.dirLength + kReachSlack * (callback.m_lambda_max + 1.0f);
    return std::min(callback.m_lambda_max, limit);
}

// The broadphase's own depth-first ray walk over one tree, leaves in the same order, over a
// stack the caller keeps; it also leaves out nodes the ray enters beyond the visitor's reach and
// ends once the visitor stops, where the broadphase would walk the rest of the tree for nothing.
void WalkRayTree(const btDbvt& tree, RayLeafCallback& callback, std::vector<const btDbvtNode*>& stack)
{
    if (tree.m_root == nullptr)
        return;
    stack.clear();
    stack.push_back(tree.m_root);
    // The reach changes only with a hit, so only after a leaf.
    float limit = WalkLimit(callback);
    while (!stack.empty() && !callback.stopped)
    {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
        btScalar entry = 1.0f;
        if (!btRayAabb2(callback.from, callback.m_rayDirectionInverse, callback.m_signs, bounds, entry, 0.0f, limit))
            continue;
        if (node->isinternal())
        {
            stack.push_back(node->childs[0]);
            stack.push_back(node->childs[1]);
            continue;
        }
        callback.process(static_cast<const btBroadphaseProxy*>(node->data));
        limit = WalkLimit(callback);
    }
}

} // namespace

SceneQuery::SceneQuery(btCollisionWorld& world)
    : m_World(world), m_Dbvt(dynamic_cast<btDbvtBroadphase*>(world.getBroadphase())),
      m_KitBroadphase(dynamic_cast<const KitBroadphase*>(world.getBroadphase()))
{
}

void SceneQuery::WalkRay(RayLeafCallback& callback) const
{
    if (m_Dbvt == nullptr)
    {
        m_World.getBroadphase()->rayTest(callback.from, callback.to, callback);
        return;
    }
    // A ray cast from inside a visitor walks the trees over a stack of its own, and leaves the
    // lists alone: the outer query may be going through one.
    const bool outermost = !m_RayStackInUse;
    m_RayStackInUse = true;
    const FilteredProxyList* proxies =
        outermost && !callback.visitor->SeesHitOrder() ? FilteredProxiesFor(*callback.filter) : nullptr;
    // A ray that misses a node's bounds misses those of every leaf below it, as a node's bounds
    // hold its children's and the bounds test's rounding keeps that order; so the leaves the walk
    // would reach are those whose own bounds the ray enters. A direction so close to an axis that
    // its inverse overflows puts infinities into the test, where that no longer holds.
    for (int axis = 0; axis < 3 && proxies != nullptr; ++axis)
        if (!std::isfinite(callback.m_rayDirectionInverse[axis]))
            proxies = nullptr;
    if (proxies != nullptr)
    {
        WalkFilteredProxies(*proxies, callback);
    }
    else
    {
        std::vector<const btDbvtNode*> nested;
        std::vector<const btDbvtNode*>& stack = outermost ? m_RayStack : nested;
        // The dynamic tree first, then the static one, as the broadphase walks them.
        for (const btDbvt& tree : m_Dbvt->m_sets)
            WalkRayTree(tree, callback, stack);
    }
    if (outermost)
        m_RayStackInUse = false;
}

uint64_t SceneQuery::GetFilteredProxyGeneration() const
{
    // Both counts only grow, so their sum changes whenever either does.
    return m_KitBroadphase->GetProxyGeneration() + m_ShapeGeneration;
}

const FilteredProxyList* SceneQuery::FilteredProxiesFor(const QueryFilter& filter) const
{
    const uint32_t shapesType = filter.shapesType & kAllShapes;
    if (m_KitBroadphase == nullptr || (filter.groups == 0xFFFFFFFFu && shapesType == kAllShapes))
        return nullptr;
    const uint64_t generation = GetFilteredProxyGeneration();
    for (const FilteredProxyList& proxies : m_FilteredProxies)
        if (proxies.IsFor(filter.groups, shapesType, generation))
            return proxies.IsOverfull() ? nullptr : &proxies;
    FilteredProxyList& proxies = m_FilteredProxies[m_NextFilteredProxies];
    m_NextFilteredProxies = (m_NextFilteredProxies + 1) % kFilteredProxyLists;
    proxies.Build(*m_KitBroadphase, filter.groups, shapesType, generation, &ProxyMayHoldAccepted, kMaxFilteredProxies);
    return proxies.IsOverfull() ? nullptr : &proxies;
}

void SceneQuery::WalkFilteredProxies(const FilteredProxyList& proxies, RayLeafCallback& callback) const
{
    // As in the trees' walk, the reach changes only with a hit, so only after a leaf.
    float limit = WalkLimit(callback);
    for (const btDbvtProxy* proxy : proxies.GetProxies())
    {
        if (callback.stopped)
            return;
        const btDbvtVolume& volume = proxy->leaf->volume;
        const btVector3 bounds[2] = {volume.Mins(), volume.Maxs()};
        btScalar entry = 1.0f;
        if (!btRayAabb2(callback.from, callback.m_rayDirectionInverse, callback.m_signs, bounds, entry, 0.0f, limit))
            continue;
        callback.process(proxy);
        if (proxies.GetGeneration() != GetFilteredProxyGeneration())
            return;
        limit = WalkLimit(callback);
    }
}

bool SceneQuery::Accepts(const Shape& shape, const QueryFilter& filter)
{
    const Actor& actor = shape.getActor();
    if (&actor == filter.excludeActor || shape.GetCollisionShape() == nullptr)
        return false;
    const uint32_t kind = actor.isDynamic() ? kDynamicShapes : kStaticShapes;
    if ((filter.shapesType & kind) == 0 || (filter.groups & (1u << shape.getGroup())) == 0)
        return false;
    if (shape.IsTrigger() && !filter.includeTriggers)
        return false;
    return !(filter.raycast && shape.getFlag(kShapeDisableRaycasting));
}

bool SceneQuery::ClipToWorld(const btVector3& from, const btVector3& dir, float inflate, float& maxDist) const
{
    btVector3 worldMin, worldMax;
    m_World.getBroadphase()->getBroadphaseAabb(worldMin, worldMax);
    const btVector3 margin(inflate + 1.0f, inflate + 1.0f, inflate + 1.0f);
    worldMin -= margin;
    worldMax += margin;
    btScalar enter = 0.0f;
    btScalar exit = maxDist;
    int enterAxis = -1;
    if (!ClipToSlabs(from, dir, worldMin, worldMax, enter, exit, enterAxis))
        return false;
    maxDist = exit;
    return true;
}

bool SceneQuery::RaycastShape(const Shape& shape, const btVector3& from, const btVector3& to, RaycastHit& hit)
{
    SingleRayCallback callback;
    callback.shapeWorld = shape.GetShapeWorldTransform();
    btCollisionShape* collisionShape = shape.GetCollisionShape();
    btScalar fraction = 1.0f;
    btVector3 normal;
    const PrimitiveRay primitive =
        collisionShape != nullptr ? RaycastPrimitive(*collisionShape, callback.shapeWorld, from, to, fraction, normal)
                                  : PrimitiveRay::kOtherShape;
    if (primitive == PrimitiveRay::kHit)
    {
        callback.m_closestHitFraction = fraction;
        callback.m_collisionObject = ObjectOf(shape);
        callback.normal = normal;
    }
    else if (primitive == PrimitiveRay::kOtherShape)
    {
        const btTransform fromTransform(btQuaternion::getIdentity(), from);
        const btTransform toTransform(btQuaternion::getIdentity(), to);
        btCollisionWorld::rayTestSingle(fromTransform, toTransform, ObjectOf(shape), collisionShape,
                                        callback.shapeWorld, callback);
    }
    if (!callback.hasHit())
        return false;
    const btVector3 impact = from.lerp(to, callback.m_closestHitFraction);
    hit.shape = const_cast<Shape*>(&shape);
    hit.worldImpact = FromBullet(impact);
    hit.worldNormal = FromBullet(callback.normal.safeNormalize());
    hit.distance = (to - from).length() * callback.m_closestHitFraction;
    hit.faceID = callback.triangle >= 0 ? static_cast<uint32_t>(callback.triangle) : 0;
    hit.u = hit.v = 0.0f;
    const TriangleMeshShape* meshShape = const_cast<Shape&>(shape).isTriangleMesh();
    if (meshShape != nullptr && callback.triangle >= 0 &&
        static_cast<uint32_t>(callback.triangle) < meshShape->getTriangleMesh().getCount(true))
        Barycentric(meshShape->getTriangleMesh(), hit.faceID, callback.shapeWorld.invXform(impact), hit.u, hit.v);
    return true;
}

bool SceneQuery::SweepShape(const Shape& shape, const btConvexShape& castShape, const btTransform& from,
                            const btTransform& to, float& fraction, SweepQueryHit& hit)
{
    SingleSweepCallback callback;
    callback.shapeWorld = shape.GetShapeWorldTransform();
    btCollisionWorld::objectQuerySingle(&castShape, from, to, ObjectOf(shape), shape.GetCollisionShape(),
                                        callback.shapeWorld, callback, 0.0f);
    if (!callback.hasHit())
        return false;
    fraction = callback.m_closestHitFraction;
    hit.t = fraction;
    hit.hitShape = const_cast<Shape*>(&shape);
    hit.point = FromBullet(callback.point);
    hit.normal = FromBullet(callback.normal.safeNormalize());
    hit.faceID = callback.triangle >= 0 ? static_cast<uint32_t>(callback.triangle) : 0;
    return true;
}

namespace
{
// Runs the dispatcher's closest-points algorithm for the query at its pose against the shape,
// with a result object of the given type built over the two wrappers, and hands the filled
// result to inspect; false when the dispatcher has no algorithm for the pair.
template <class Result, class Inspect>
bool RunClosestPointsQuery(btCollisionWorld& world, const Shape& shape, const btCollisionShape& query,
                           const btTransform& pose, Inspect inspect)
{
    btCollisionObject queryObject;
    queryObject.setCollisionShape(const_cast<btCollisionShape*>(&query));
    queryObject.setWorldTransform(pose);
    const btTransform shapeWorld = shape.GetShapeWorldTransform();
    btCollisionObjectWrapper queryWrap(nullptr, &query, &queryObject, pose, -1, -1);
    btCollisionObjectWrapper shapeWrap(nullptr, shape.GetCollisionShape(), ObjectOf(shape), shapeWorld, -1, -1);
    btDispatcher* dispatcher = world.getDispatcher();
    btCollisionAlgorithm* algorithm =
        dispatcher->findAlgorithm(&queryWrap, &shapeWrap, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (algorithm == nullptr)
        return false;
    Result result(&queryWrap, &shapeWrap);
    algorithm->processCollision(&queryWrap, &shapeWrap, world.getDispatchInfo(), &result);
    algorithm->~btCollisionAlgorithm();
    dispatcher->freeCollisionAlgorithm(algorithm);
    return inspect(result);
}
} // namespace

bool SceneQuery::ShapeOverlaps(const Shape& shape, const btCollisionShape& query, const btTransform& pose) const
{
    return RunClosestPointsQuery<OverlapResult>(m_World, shape, query, pose,
                                                [](const OverlapResult& result) { return result.overlap; });
}

bool SceneQuery::Penetration(const Shape& shape, const btCollisionShape& query, const btTransform& pose,
                             btVector3& pushOut, float& depth) const
{
    return RunClosestPointsQuery<PenetrationResult>(m_World, shape, query, pose, [&](const PenetrationResult& result) {
        if (!(result.deepest < 0.0f))
            return false;
        // The normal on the shape points towards the query: pushing along it separates them.
        pushOut = result.normal;
        depth = -result.deepest;
        return true;
    });
}

void SceneQuery::Raycast(const Ray& ray, float maxDist, const QueryFilter& filter, RayHitVisitor& visitor) const
{
    const btVector3 from = ToBullet(ray.orig);
    const btVector3 dir = ToBullet(ray.dir);
    float length = std::min(maxDist, FLT_MAX);
    if (!(length > 0.0f) || !ClipToWorld(from, dir, 0.0f, length))
        return;
    const btVector3 to = from + dir * length;

    RayLeafCallback callback;
    callback.filter = &filter;
    callback.visitor = &visitor;
    callback.from = from;
    callback.to = to;
    for (int axis = 0; axis < 3; ++axis)
    {
        callback.m_rayDirectionInverse[axis] = dir[axis] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[axis];
        callback.m_signs[axis] = callback.m_rayDirectionInverse[axis] < 0.0f;
    }
    callback.m_lambda_max = length;
    callback.dirLength = dir.length();
    WalkRay(callback);
}

void SceneQuery::Sweep(const btConvexShape& castShape, const btTransform& from, const btVector3& motion,
                       const QueryFilter& filter, SweepHitVisitor& visitor) const
{
    float length = motion.length();
    if (!std::isfinite(length))
        return;
    btVector3 castMin, castMax;
    castShape.getAabb(from, castMin, castMax);
    const float inflate = (castMax - castMin).length();
    btVector3 direction = length > 0.0f ? motion / length : btVector3(0.0f, 0.0f, 0.0f);
    if (length > 0.0f && !ClipToWorld(from.getOrigin(), direction, inflate, length))
        return;
    const btVector3 clippedMotion = direction * length;
    const btTransform to(from.getBasis(), from.getOrigin() + clippedMotion);
    const float scale = motion.length() > 0.0f ? length / motion.length() : 1.0f;
    btVector3 sweptMin, sweptMax;
    castShape.getAabb(to, sweptMin, sweptMax);
    sweptMin.setMin(castMin);
    sweptMax.setMax(castMax);

    struct Callback : btBroadphaseAabbCallback
    {
        const QueryFilter* filter;
        SweepHitVisitor* visitor;
        const btConvexShape* castShape;
        btTransform from, to;
        float scale;
        bool stopped = false;
        bool process(const btBroadphaseProxy* proxy) override
        {
            if (stopped)
                return false;
            ForEachShape(*static_cast<const btCollisionObject*>(proxy->m_clientObject), [&](Shape& shape) {
                SweepQueryHit hit;
                float fraction = 1.0f;
                if (Accepts(shape, *filter) && SweepShape(shape, *castShape, from, to, fraction, hit))
                {
                    // Fractions are of the motion the caller asked for, not of the clipped one.
                    hit.t = fraction * scale;
                    stopped = !visitor->Visit(hit);
                }
                return !stopped;
            });
            return !stopped;
        }
    } callback;
    callback.filter = &filter;
    callback.visitor = &visitor;
    callback.castShape = &castShape;
    callback.from = from;
    callback.to = to;
    callback.scale = scale;
    m_World.getBroadphase()->aabbTest(sweptMin, sweptMax, callback);
}

void SceneQuery::Overlap(const btCollisionShape& query, const btTransform& pose, const QueryFilter& filter,
                         bool accurate, ShapeVisitor& visitor) const
{
    btVector3 queryMin, queryMax;
    query.getAabb(pose, queryMin, queryMax);

    struct Callback : btBroadphaseAabbCallback
    {
        const SceneQuery* query;
        const btCollisionShape* shape;
        btTransform pose;
        btVector3 queryMin, queryMax;
        const QueryFilter* filter;
        ShapeVisitor* visitor;
        bool accurate;
        bool stopped = false;
        bool process(const btBroadphaseProxy* proxy) override
        {
            if (stopped)
                return false;
            ForEachShape(*static_cast<const btCollisionObject*>(proxy->m_clientObject), [&](Shape& candidate) {
                if (!Accepts(candidate, *filter))
                    return true;
                btVector3 shapeMin, shapeMax;
                candidate.GetCollisionShape()->getAabb(candidate.GetShapeWorldTransform(), shapeMin, shapeMax);
                if (!TestAabbAgainstAabb2(queryMin, queryMax, shapeMin, shapeMax))
                    return true;
                if (accurate && !query->ShapeOverlaps(candidate, *shape, pose))
                    return true;
                stopped = !visitor->Visit(candidate);
                return !stopped;
            });
            return !stopped;
        }
    } callback;
    callback.query = this;
    callback.shape = &query;
    callback.pose = pose;
    callback.queryMin = queryMin;
    callback.queryMax = queryMax;
    callback.filter = &filter;
    callback.visitor = &visitor;
    callback.accurate = accurate;
    m_World.getBroadphase()->aabbTest(queryMin, queryMax, callback);
}

} // namespace PhysicsKit
