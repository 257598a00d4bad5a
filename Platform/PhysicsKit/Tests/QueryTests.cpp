// World queries: raycasts with group masks and exact sphere and box hits, capsule and actor sweeps,
// sphere and capsule overlaps.
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/Tests/KitTestWorld.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace PhysicsKit
{

namespace
{

class HitList : public UserRaycastReport
{
public:
    bool onHit(const RaycastHit& hit) override
    {
        hits.push_back(hit);
        return true;
    }
    std::vector<RaycastHit> hits;
};

class ShapeList : public UserEntityReport<Shape*>
{
public:
    bool onEvent(uint32_t count, Shape** shapes) override
    {
        found.insert(found.end(), shapes, shapes + count);
        return true;
    }
    std::vector<Shape*> found;
};

// Collects hits, and from each hit asks the scene for another ray, as a report may.
class NestingHitList : public HitList
{
public:
    NestingHitList(const Scene& scene, const Ray& inner) : scene(scene), inner(inner) {}
    bool onHit(const RaycastHit& hit) override
    {
        innerHits += scene.raycastAnyShape(inner, kAllShapes, 0xFFFFFFFFu, 100.0f) ? 1 : 0;
        return HitList::onHit(hit);
    }
    const Scene& scene;
    const Ray inner;
    int innerHits = 0;
};

} // namespace

class QueryTest : public KitTestWorld
{
protected:
    void SetUp() override
    {
        KitTestWorld::SetUp();
        // Three boxes along +X on groups 1, 2 and 3; a far box on group 4.
        for (int i = 0; i < 3; ++i)
            boxes[i] = AddStaticBox({3.0f * (i + 1), 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, static_cast<uint16_t>(i + 1));
        far = AddStaticBox({5000.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, 4);
    }
    Actor* boxes[3] = {};
    Actor* far = nullptr;
    const Ray ray{{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
};

TEST_F(QueryTest, RaycastClosestAndAllHitsHonourGroupMasks)
{
    RaycastHit hit;
    EXPECT_EQ(scene->raycastClosestShape(ray, kAllShapes, hit, 0xFFFFFFFFu, 100.0f), boxes[0]->getShapes()[0]);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.worldImpact.x, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.worldNormal.x, -1.0f, 1e-4f);
    EXPECT_EQ(scene->raycastClosestShape(ray, kAllShapes, hit, (1u << 2) | (1u << 3), 100.0f),
              boxes[1]->getShapes()[0]);
    EXPECT_EQ(scene->raycastClosestShape(ray, kAllShapes, hit, 0u, 100.0f), nullptr);
    EXPECT_EQ(scene->raycastClosestShape(ray, kDynamicShapes, hit, 0xFFFFFFFFu, 100.0f), nullptr);
    EXPECT_FALSE(scene->raycastAnyShape(ray, kAllShapes, 0xFFFFFFFFu, 2.0f));
    EXPECT_TRUE(scene->raycastAnyShape(ray, kAllShapes, 0xFFFFFFFFu, 2.6f));

    HitList all;
    EXPECT_EQ(scene->raycastAllShapes(ray, all, kAllShapes, 0xFFFFFFFFu, 100.0f), 3u);
    HitList masked;
    EXPECT_EQ(scene->raycastAllShapes(ray, masked, kAllShapes, 1u << 2, 100.0f), 1u);
    EXPECT_EQ(masked.hits[0].shape, boxes[1]->getShapes()[0]);

    // An infinite ray reaches the far box, and the distance stays precise.
    EXPECT_EQ(scene->raycastClosestShape(ray, kAllShapes, hit, 1u << 4, FLT_MAX), far->getShapes()[0]);
    EXPECT_NEAR(hit.distance, 4999.5f, 1e-2f);
}

// A column of static and dynamic boxes fills both broadphase trees; every ray, one after another
// and one cast from inside another's report, finds each box once.
TEST_F(QueryTest, RaysThroughManyShapesFindEachOnceAlsoWhenCastFromAReport)
{
    constexpr int kStatic = 200;
    constexpr int kDynamic = 60;
    std::vector<Shape*> column;
    for (int i = 0; i < kStatic + kDynamic; ++i)
    {
        const Vec3 center{-10.0f, 2.0f * static_cast<float>(i), 0.0f};
        const Vec3 half{0.5f, 0.5f, 0.5f};
        Actor* box = i < kStatic ? AddStaticBox(center, half, 5) : AddDynamicBox(center, half, 1.0f, 5);
        ASSERT_NE(box, nullptr);
        column.push_back(box->getShapes()[0]);
    }
    const Ray up{{-10.0f, -5.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    for (int pass = 0; pass < 2; ++pass)
    {
        NestingHitList hits(*scene, ray);
        EXPECT_EQ(scene->raycastAllShapes(up, hits, kAllShapes, 1u << 5, FLT_MAX), column.size()) << pass;
        std::vector<Shape*> found;
        for (const RaycastHit& hit : hits.hits)
            found.push_back(hit.shape);
        std::sort(found.begin(), found.end());
        std::vector<Shape*> expected = column;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << pass;
        EXPECT_EQ(hits.innerHits, static_cast<int>(column.size())) << pass;
    }
    RaycastHit hit;
    EXPECT_EQ(scene->raycastClosestShape(up, kAllShapes, hit, 1u << 5, FLT_MAX), column[0]);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_EQ(scene->raycastClosestShape(up, kDynamicShapes, hit, 1u << 5, FLT_MAX), column[kStatic]);
}

// Spheres and boxes answer rays in closed form, exactly: checked against a walk along each ray
// in steps of a few ten-thousandths of its length, from any side and pose, with no hit for rays
// that start inside or end short.
TEST_F(QueryTest, SphereAndBoxRaysHitExactlyWhereTheyEnterTheVolume)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const Quat turn = FromBullet(btQuaternion(btVector3(0.3f, -0.8f, 0.5f).normalized(), 0.7f));
    const Vec3 center{20.0f, 5.0f, -3.0f};
    const Vec3 half{2.0f, 0.5f, 1.0f};
    constexpr float kRadius = 1.5f;
    Mat34 pose;
    pose.M = MatrixFromQuat(turn);
    pose.t = center;
    const btTransform world = ToBullet(pose);
    const btVector3 halfB = ToBullet(half);
    for (const bool isBox : {false, true})
    {
        SCOPED_TRACE(isBox ? "box" : "sphere");
        // How far a point lies outside the volume (0 inside).
        const auto outside = [&](const btVector3& point) {
            const btVector3 q = world.invXform(point);
            if (!isBox)
                return std::max(q.length() - kRadius, 0.0f);
            return btVector3(std::max(std::fabs(q.x()) - halfB.x(), 0.0f), std::max(std::fabs(q.y()) - halfB.y(), 0.0f),
                             std::max(std::fabs(q.z()) - halfB.z(), 0.0f))
                .length();
        };
        BoxShapeDesc boxDesc;
        boxDesc.dimensions = half;
        boxDesc.group = 7;
        SphereShapeDesc sphereDesc;
        sphereDesc.radius = kRadius;
        sphereDesc.group = 7;
        ActorDesc actor;
        actor.shapes.push_back(isBox ? static_cast<ShapeDesc*>(&boxDesc) : &sphereDesc);
        actor.globalPose = pose;
        Actor* created = scene->createActor(actor);
        ASSERT_NE(created, nullptr);
        int hits = 0;
        for (int i = 0; i < 400; ++i)
        {
            // Starts around the shape, some inside; aims near it; reaches from 1 to 8 units.
            const btVector3 c = ToBullet(center);
            const btVector3 start = c + btVector3(unit(random), unit(random), unit(random)) * 4.0f;
            const btVector3 aim = c + btVector3(unit(random), unit(random), unit(random)) * 2.0f;
            if ((aim - start).length2() < 1e-4f)
                continue;
            const btVector3 along = (aim - start).normalized();
            const float reach = 1.0f + 3.5f * (unit(random) + 1.0f);
            constexpr int kSteps = 20000;
            int entered = -1;
            float gap = FLT_MAX;
            for (int k = 0; k <= kSteps && entered < 0; ++k)
            {
                const float out = outside(start + along * (reach * static_cast<float>(k) / kSteps));
                gap = std::min(gap, out);
                if (out == 0.0f)
                    entered = k;
            }
            RaycastHit hit;
            const Shape* found =
                scene->raycastClosestShape(Ray{FromBullet(start), FromBullet(along)}, kAllShapes, hit, 1u << 7, reach);
            const bool expected = entered > 0;
            // A ray that only grazes the surface may pass between two steps of the walk.
            if (found != nullptr && !expected && gap < 1e-3f)
                continue;
            ASSERT_EQ(found != nullptr, expected) << i << ": entered at step " << entered << ", gap " << gap;
            if (found == nullptr)
                continue;
            ++hits;
            const btVector3 impact = ToBullet(hit.worldImpact);
            const btVector3 normal = ToBullet(hit.worldNormal);
            EXPECT_NEAR(hit.distance, reach * static_cast<float>(entered) / kSteps, reach / kSteps + 1e-4f) << i;
            EXPECT_LT((impact - (start + along * hit.distance)).length(), 1e-4f) << i;
            EXPECT_LT(outside(impact), 1e-4f) << i;
            EXPECT_LT(normal.dot(along), 0.0f) << i;
            const btVector3 local = world.invXform(impact);
            if (!isBox)
            {
                EXPECT_GT(normal.dot(world.getBasis() * local.normalized()), 0.9999f) << i;
                continue;
            }
            // On the face the normal names.
            const btVector3 localNormal = world.getBasis().transpose() * normal;
            const int axis = localNormal.closestAxis();
            EXPECT_NEAR(std::fabs(localNormal[axis]), 1.0f, 1e-5f) << i;
            EXPECT_NEAR(local[axis] * localNormal[axis], halfB[axis], 1e-4f) << i;
        }
        EXPECT_GT(hits, 100);
        scene->releaseActor(*created);
    }
}

// Scattered boxes of all sizes, static and dynamic, and rays through them in every direction: the
// closest hit is the nearest of all hits (the first found of equally near ones), and a ray hits
// anything exactly when it has hits at all.
TEST_F(QueryTest, ClosestAndAnyHitsAgreeWithAllHits)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-40.0f, 40.0f);
    std::uniform_real_distribution<float> size(0.1f, 6.0f);
    for (int i = 0; i < 150; ++i)
    {
        const Vec3 center{place(random), place(random), place(random)};
        const Vec3 half{size(random), size(random), size(random)};
        Actor* box = i % 3 == 0 ? AddDynamicBox(center, half, 1.0f, 6) : AddStaticBox(center, half, 6);
        ASSERT_NE(box, nullptr);
    }
    std::uniform_real_distribution<float> axis(-1.0f, 1.0f);
    int hitRays = 0;
    for (int i = 0; i < 300; ++i)
    {
        const Vec3 dir{axis(random), axis(random), axis(random)};
        const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
        const Ray probe{{place(random), place(random), place(random)},
                        {dir.x / length, dir.y / length, dir.z / length}};
        const float reach = i % 2 == 0 ? FLT_MAX : 30.0f;
        HitList all;
        scene->raycastAllShapes(probe, all, kAllShapes, 1u << 6, reach);
        const RaycastHit* nearest = nullptr;
        for (const RaycastHit& hit : all.hits)
            if (nearest == nullptr || hit.distance < nearest->distance)
                nearest = &hit;
        hitRays += nearest != nullptr ? 1 : 0;
        EXPECT_EQ(scene->raycastAnyShape(probe, kAllShapes, 1u << 6, reach), nearest != nullptr) << i;
        RaycastHit hit;
        Shape* found = scene->raycastClosestShape(probe, kAllShapes, hit, 1u << 6, reach);
        ASSERT_EQ(found != nullptr, nearest != nullptr) << i;
        if (nearest == nullptr)
            continue;
        EXPECT_EQ(found, nearest->shape) << i;
        EXPECT_EQ(hit.distance, nearest->distance) << i;
    }
    // Many rays hit several boxes, many none.
    EXPECT_GT(hitRays, 60);
    EXPECT_LT(hitRays, 240);
}

// Any-hit rays whose filter takes some groups or one kind of shapes test a list of the few proxies
// that filter may accept instead of walking the trees (and walk them when the list would be long).
// Whatever changes between two rays, without a step or with one, the answer stays the one the
// walk over all hits gives, also for a ray cast from inside another ray's report.
TEST_F(QueryTest, AnyHitsFollowTheSceneAsItChangesBetweenRays)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> place(-20.0f, 20.0f);
    std::uniform_real_distribution<float> size(0.5f, 4.0f);
    const auto somewhere = [&] { return Vec3{place(random), place(random), place(random)}; };
    const auto someSize = [&] { return Vec3{size(random), size(random), size(random)}; };
    // A crowd in group 1, a few static and dynamic boxes in groups 2 and 3.
    std::vector<Actor*> statics;
    std::vector<Actor*> bodies;
    for (int i = 0; i < 40; ++i)
        statics.push_back(AddStaticBox(somewhere(), someSize(), 1));
    for (int i = 0; i < 20; ++i)
        bodies.push_back(AddDynamicBox(somewhere(), someSize(), 1.0f, 1));
    for (int i = 0; i < 10; ++i)
        statics.push_back(AddStaticBox(somewhere(), someSize() * 2.0f, static_cast<uint16_t>(2 + i % 2)));
    for (int i = 0; i < 5; ++i)
        bodies.push_back(AddDynamicBox(somewhere(), someSize() * 2.0f, 1.0f, static_cast<uint16_t>(2 + i % 2)));
    AddGround(4);

    // As many filters as the query keeps lists for, so that a list outlives the changes; the
    // crowd's is too long to list.
    const struct
    {
        ShapesType kinds;
        uint32_t groups;
    } kFilters[] = {{kAllShapes, 1u << 2},
                    {kAllShapes, (1u << 3) | (1u << 4)},
                    {kStaticShapes, (1u << 2) | (1u << 3)},
                    {kDynamicShapes, 0xFFFFFFFEu}};
    std::uniform_real_distribution<float> axis(-1.0f, 1.0f);
    std::vector<Ray> rays;
    for (int i = 0; i < 80; ++i)
    {
        const Vec3 dir{axis(random), axis(random), axis(random)};
        const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
        rays.push_back({somewhere(), {dir.x / length, dir.y / length, dir.z / length}});
    }
    const auto checkRays = [&](const char* change) {
        int hits = 0;
        for (const auto& filter : kFilters)
        {
            for (size_t i = 0; i < rays.size(); ++i)
            {
                const float reach = i % 2 == 0 ? FLT_MAX : 12.0f;
                HitList all;
                scene->raycastAllShapes(rays[i], all, filter.kinds, filter.groups, reach);
                EXPECT_EQ(scene->raycastAnyShape(rays[i], filter.kinds, filter.groups, reach), !all.hits.empty())
                    << change << ", filter " << filter.groups << "/" << filter.kinds << ", ray " << i;
                hits += all.hits.empty() ? 0 : 1;
            }
        }
        // Neither all rays nor none hit, or the check would tell little.
        EXPECT_GT(hits, 40) << change;
        EXPECT_LT(hits, 280) << change;
    };

    const struct
    {
        const char* what;
        std::function<void()> apply;
    } kChanges[] = {
        {"nothing", [] {}},
        {"static boxes joining",
         [&] {
             // Wide ones, in the way of many rays that missed.
             for (uint16_t group = 1; group <= 3; ++group)
                 statics.push_back(AddStaticBox(somewhere(), {6.0f, 6.0f, 6.0f}, group));
         }},
        {"a body joining group 1", [&] { bodies.push_back(AddDynamicBox(somewhere(), someSize(), 1.0f, 1)); }},
        {"actors leaving",
         [&] {
             for (int i = 0; i < 3; ++i)
             {
                 scene->releaseActor(*statics.back());
                 statics.pop_back();
             }
             scene->releaseActor(*bodies.front());
             bodies.erase(bodies.begin());
         }},
        {"shapes changing groups",
         [&] {
             for (int i = 0; i < 4; ++i)
                 statics[i]->getShapes()[0]->setGroup(static_cast<uint16_t>(2 + i % 2));
             statics[45]->getShapes()[0]->setGroup(1);
             bodies[0]->getShapes()[0]->setGroup(2);
         }},
        {"static shapes moving",
         [&] {
             for (int i = 0; i < 12; ++i)
                 statics[i]->getShapes()[0]->setGlobalPose(At(somewhere()));
         }},
        {"the world stepping", [&] { Step(20); }},
        {"an actor of shapes in groups 1 and 3",
         [&] {
             BoxShapeDesc first, second;
             first.dimensions = second.dimensions = {2.0f, 2.0f, 2.0f};
             first.group = 1;
             second.group = 3;
             second.localPose = At({0.0f, 0.0f, 6.0f});
             ActorDesc desc;
             desc.shapes = {&first, &second};
             desc.globalPose = At(somewhere());
             statics.push_back(scene->createActor(desc));
         }},
        {"shapes turning into triggers",
         [&] {
             for (int i = 40; i < 44; ++i)
                 statics[i]->getShapes()[0]->setFlag(kShapeTriggerEnable, true);
         }},
        {"a list growing too long",
         [&] {
             for (int i = 4; i < 12; ++i)
                 statics[i]->getShapes()[0]->setGroup(2);
         }},
    };
    for (const auto& change : kChanges)
    {
        change.apply();
        checkRays(change.what);
    }

    // From inside an all-hits report, the inner any-hit ray answers as it does on its own.
    const Ray inner = rays[3];
    const bool innerHits = scene->raycastAnyShape(inner, kAllShapes, 1u << 2, FLT_MAX);
    class InnerRay : public HitList
    {
    public:
        InnerRay(const Scene& scene, const Ray& inner) : scene(scene), inner(inner) {}
        bool onHit(const RaycastHit& hit) override
        {
            answers.push_back(scene.raycastAnyShape(inner, kAllShapes, 1u << 2, FLT_MAX));
            return HitList::onHit(hit);
        }
        const Scene& scene;
        const Ray inner;
        std::vector<bool> answers;
    } outer(*scene, inner);
    ASSERT_GT(scene->raycastAllShapes(rays[0], outer, kAllShapes, 0xFFFFFFFFu, FLT_MAX), 0u);
    for (const bool answer : outer.answers)
        EXPECT_EQ(answer, innerHits);
    EXPECT_TRUE(output.errors.empty());
}

TEST_F(QueryTest, RaycastSkipsShapesMarkedAgainstRaysButHitsTriggers)
{
    boxes[0]->getShapes()[0]->setFlag(kShapeDisableRaycasting, true);
    boxes[1]->getShapes()[0]->setFlag(kShapeTriggerEnable, true);
    RaycastHit hit;
    EXPECT_EQ(scene->raycastClosestShape(ray, kAllShapes, hit, 0xFFFFFFFFu, 100.0f), boxes[1]->getShapes()[0]);
    EXPECT_TRUE(boxes[2]->getShapes()[0]->raycast(ray, 100.0f, hit, false));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
    EXPECT_FALSE(boxes[2]->getShapes()[0]->raycast(ray, 8.0f, hit, false));
}

// Static shapes moved by their pose are found where they now are, and no longer where they were:
// a single shape, a trigger, and a child of an actor of two shapes.
TEST_F(QueryTest, MovedStaticShapesAreFoundAtTheirNewPlace)
{
    const Ray up{{20.0f, -5.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    boxes[1]->getShapes()[0]->setFlag(kShapeTriggerEnable, true);
    BoxShapeDesc first, second;
    first.dimensions = second.dimensions = {0.5f, 0.5f, 0.5f};
    second.localPose = At({0.0f, 0.0f, 2.0f});
    ActorDesc pairDesc;
    pairDesc.shapes = {&first, &second};
    pairDesc.globalPose = At({40.0f, 0.0f, 0.0f});
    Actor* pair = scene->createActor(pairDesc);
    ASSERT_NE(pair, nullptr);
    Shape* moved[] = {boxes[0]->getShapes()[0], boxes[1]->getShapes()[0], pair->getShapes()[1]};
    const Vec3 targets[] = {{20.0f, 0.0f, 0.0f}, {20.0f, 3.0f, 0.0f}, {20.0f, 6.0f, 0.0f}};
    for (int i = 0; i < 3; ++i)
    {
        moved[i]->setGlobalPose(At(targets[i]));
        RaycastHit hit;
        EXPECT_EQ(scene->raycastClosestShape(up, kAllShapes, hit, 0xFFFFFFFFu, 100.0f), moved[i]) << i;
        EXPECT_NEAR(hit.distance, targets[i].y + 4.5f, 1e-4f) << i;
        EXPECT_NEAR(moved[i]->getGlobalPose().t.y, targets[i].y, 1e-5f) << i;
        moved[i]->setFlag(kShapeDisableRaycasting, true);
    }
    RaycastHit hit;
    EXPECT_EQ(scene->raycastClosestShape(ray, kAllShapes, hit, 0xFFFFFFFFu, 100.0f), boxes[2]->getShapes()[0]);
    // The pair's other shape stays, and a body dropped on the moved single box lands on it.
    EXPECT_NEAR(pair->getShapes()[0]->getGlobalPose().t.x, 40.0f, 1e-5f);
    Actor* ball = AddDynamicSphere({20.0f, 3.0f, 0.0f}, 0.25f);
    ASSERT_NE(ball, nullptr);
    moved[1]->setGlobalPose(At({60.0f, 0.0f, 0.0f}));
    moved[2]->setGlobalPose(At({60.0f, 0.0f, 3.0f}));
    Step(120);
    EXPECT_NEAR(ball->getGlobalPosition().y, 0.75f, 0.05f);
    EXPECT_TRUE(output.errors.empty());
}

TEST_F(QueryTest, CapsuleAndActorSweepsFindTheFirstTouch)
{
    SweepQueryHit hits[8];
    const Capsule capsule{{0.0f, -0.5f, 0.0f}, {0.0f, 0.5f, 0.0f}, 0.25f};
    ASSERT_EQ(scene->linearCapsuleSweep(capsule, {10.0f, 0.0f, 0.0f}, kSweepStatics, 8, hits, 0xFFFFFFFFu), 1u);
    EXPECT_EQ(hits[0].hitShape, boxes[0]->getShapes()[0]);
    EXPECT_NEAR(hits[0].t * 10.0f, 2.25f, 0.01f);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(
        scene->linearCapsuleSweep(capsule, {10.0f, 0.0f, 0.0f}, kSweepStatics | kSweepAllHits, 8, hits, 0xFFFFFFFFu),
        3u);
    EXPECT_EQ(scene->linearCapsuleSweep(capsule, {10.0f, 0.0f, 0.0f}, kSweepDynamics, 8, hits, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(
        scene->linearCapsuleSweep(capsule, {10.0f, 0.0f, 0.0f}, kSweepStatics | kSweepAllHits, 2, hits, 0xFFFFFFFFu),
        2u);

    scene->setGravity({0.0f, 0.0f, 0.0f});
    Actor* ball = AddDynamicSphere({0.0f, 0.0f, 0.0f}, 0.5f);
    ASSERT_EQ(ball->linearSweep({10.0f, 0.0f, 0.0f}, kSweepStatics | kSweepDynamics, 8, hits), 1u);
    EXPECT_NEAR(hits[0].t * 10.0f, 2.0f, 0.01f);
    EXPECT_EQ(hits[0].sweepShape, ball->getShapes()[0]);
    EXPECT_EQ(ball->linearSweep({10.0f, 0.0f, 0.0f}, kSweepStatics | kSweepDynamics | kSweepAllHits, 8, hits), 3u);
    EXPECT_LT(hits[0].t, hits[1].t);
}

TEST_F(QueryTest, OverlapsTestTheVolumesNotOnlyTheBounds)
{
    EXPECT_TRUE(scene->checkOverlapSphere({{3.0f, 0.9f, 0.0f}, 0.5f}, kAllShapes, 0xFFFFFFFFu));
    EXPECT_FALSE(scene->checkOverlapSphere({{3.0f, 0.9f, 0.0f}, 0.5f}, kAllShapes, 1u << 2));
    EXPECT_FALSE(scene->checkOverlapSphere({{0.0f, 0.0f, 0.0f}, 1.0f}, kAllShapes, 0xFFFFFFFFu));
    EXPECT_TRUE(scene->checkOverlapCapsule({{6.0f, 2.0f, 0.0f}, {6.0f, 0.6f, 0.0f}, 0.2f}, kAllShapes, 0xFFFFFFFFu));
    EXPECT_FALSE(scene->checkOverlapCapsule({{6.0f, 2.0f, 0.0f}, {6.0f, 0.9f, 0.0f}, 0.2f}, kAllShapes, 0xFFFFFFFFu));

    // A sphere near the corner of a box rotated by 45 degrees touches its bounds, not the box.
    Mat34 rotated = At({20.0f, 0.0f, 0.0f});
    rotated.M = MatrixFromQuat({0.0f, 0.0f, 0.38268343f, 0.92387953f});
    BoxShapeDesc diamond;
    diamond.dimensions = {0.5f, 0.5f, 0.5f};
    ActorDesc desc;
    desc.shapes.push_back(&diamond);
    desc.globalPose = rotated;
    Actor* box = scene->createActor(desc);
    const Sphere corner{{20.6f, 0.6f, 0.0f}, 0.1f};
    ShapeList bounds;
    EXPECT_EQ(scene->overlapSphereShapes(corner, kAllShapes, 0, nullptr, &bounds, 0xFFFFFFFFu, false), 1u);
    ASSERT_EQ(bounds.found.size(), 1u);
    EXPECT_EQ(bounds.found[0], box->getShapes()[0]);
    EXPECT_FALSE(bounds.found[0]->checkOverlapSphere(corner));
    ShapeList exact;
    EXPECT_EQ(scene->overlapSphereShapes(corner, kAllShapes, 0, nullptr, &exact, 0xFFFFFFFFu, true), 0u);
}

} // namespace PhysicsKit
