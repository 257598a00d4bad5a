// Kit-internal world queries: rays, convex sweeps and overlaps against the shapes of a
// scene, shape by shape, with the kit's filters (static/dynamic, group mask, triggers).
#pragma once

#include "Platform/PhysicsKit/FilteredProxyList.h"
#include "Platform/PhysicsKit/UserReports.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>

#include <array>
#include <cfloat>
#include <cstdint>
#include <vector>

namespace PhysicsKit
{

class Actor;
class KitBroadphase;
class Shape;
struct RayLeafCallback;

struct QueryFilter
{
    uint32_t shapesType = kAllShapes;
    uint32_t groups = 0xFFFFFFFFu;
    const Actor* excludeActor = nullptr;
    bool includeTriggers = true;
    // Ray queries also skip shapes marked not to be hit by rays.
    bool raycast = false;
};

class RayHitVisitor
{
public:
    virtual ~RayHitVisitor() = default;
    // Answer false to stop.
    virtual bool Visit(const RaycastHit& hit) = 0;
    // Hits farther along the ray than this no longer matter to the visitor: the query may then
    // leave out shapes whose bounds the ray only enters beyond it.
    virtual float Reach() const { return FLT_MAX; }
    // Whether what the visitor makes of the hits may depend on the order they come in; when it
    // cannot, a query may hand them over in another order than the broadphase's walk.
    virtual bool SeesHitOrder() const { return true; }
};

class SweepHitVisitor
{
public:
    virtual ~SweepHitVisitor() = default;
    virtual bool Visit(const SweepQueryHit& hit) = 0;
};

class ShapeVisitor
{
public:
    virtual ~ShapeVisitor() = default;
    virtual bool Visit(Shape& shape) = 0;
};

class SceneQuery
{
public:
    explicit SceneQuery(btCollisionWorld& world);

    // The closest hit of every accepted shape along the ray.
    void Raycast(const Ray& ray, float maxDist, const QueryFilter& filter, RayHitVisitor& visitor) const;
    // The first touch of every accepted shape by the cast shape moved by motion.
    void Sweep(const btConvexShape& castShape, const btTransform& from, const btVector3& motion,
               const QueryFilter& filter, SweepHitVisitor& visitor) const;
    // Accepted shapes whose bounds (or with accurate, whose volumes) overlap the query shape.
    void Overlap(const btCollisionShape& query, const btTransform& pose, const QueryFilter& filter, bool accurate,
                 ShapeVisitor& visitor) const;

    static bool Accepts(const Shape& shape, const QueryFilter& filter);
    static bool RaycastShape(const Shape& shape, const btVector3& from, const btVector3& to, RaycastHit& hit);
    static bool SweepShape(const Shape& shape, const btConvexShape& castShape, const btTransform& from,
                           const btTransform& to, float& fraction, SweepQueryHit& hit);
    bool ShapeOverlaps(const Shape& shape, const btCollisionShape& query, const btTransform& pose) const;
    // Deepest penetration of the query into the shape: the direction to push the query out
    // and the depth (false when they do not overlap).
    bool Penetration(const Shape& shape, const btCollisionShape& query, const btTransform& pose, btVector3& pushOut,
                     float& depth) const;
    // Shortens a query along from + dir * t to the part inside the world's bounds (grown by
    // inflate); false when the query misses the world.
    bool ClipToWorld(const btVector3& from, const btVector3& dir, float inflate, float& maxDist) const;
    // Called when a shape's group changes: the lists of proxies picked by group no longer hold.
    void ForgetFilteredProxies() { ++m_ShapeGeneration; }

private:
    // Walks the broadphase's trees along the ray over a node stack kept between queries (the
    // broadphase's own walk allocates and clears a fresh stack for every ray), visiting the
    // same leaves in the same order, less those beyond the visitor's reach or after it stopped.
    void WalkRay(RayLeafCallback& callback) const;
    // The proxies a filter that takes some groups or one kind of shapes only may accept, picked
    // once for every set of proxies and shapes' groups; null when the filter takes all, or when
    // there are so many of them that testing each costs more than walking the trees.
    const FilteredProxyList* FilteredProxiesFor(const QueryFilter& filter) const;
    uint64_t GetFilteredProxyGeneration() const;
    // Tests the listed proxies' bounds instead of walking the trees; a visitor that changes the
    // scene ends the walk, as the list no longer holds.
    void WalkFilteredProxies(const FilteredProxyList& proxies, RayLeafCallback& callback) const;

    btCollisionWorld& m_World;
    // The world's broadphase when it is a dynamic AABB tree (null otherwise).
    btDbvtBroadphase* m_Dbvt = nullptr;
    // The same when it counts its proxies: only then are proxies listed by filter.
    const KitBroadphase* m_KitBroadphase = nullptr;
    mutable std::vector<const btDbvtNode*> m_RayStack;
    // A ray query started from inside a ray visitor walks over a stack of its own.
    mutable bool m_RayStackInUse = false;
    // A few filters' lists, reused in turn: a scene's rays mostly share one or two filters.
    static constexpr size_t kFilteredProxyLists = 4;
    // About the nodes a short ray's walk meets in trees of a few dozen leaves.
    static constexpr size_t kMaxFilteredProxies = 16;
    mutable std::array<FilteredProxyList, kFilteredProxyLists> m_FilteredProxies;
    mutable size_t m_NextFilteredProxies = 0;
    uint64_t m_ShapeGeneration = 0;
};

} // namespace PhysicsKit
