// World queries: rays, capsule sweeps, sphere and capsule overlaps by layer mask, the
// per-collider ray and the rigid body's sweep.
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/Tests/DynamicsTestWorld.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Ray.h"

#include <gmock/gmock.h>

#include <limits>

namespace
{
// These tests run the manager's ray, capsule and overlap queries, a collider's own ray and a
// body's sweep against one small scene. The fixture rebuilds that scene before each test and keeps
// its colliders as pointers, so results are compared by identity. Expected distances follow from
// the geometry: a unit box centred at 5 starts at 4.5. Layer masks then decide which of the
// objects on the path count.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// Three unit boxes stacked along +x at 5, 10 and 15 on layers 0, 8 and 9, and a sphere
// trigger of radius 1 at (10, 5, 0) on layer 8.
class QueryTests : public DynamicsTestWorld
{
public:
    void SetUp() override
    {
        DynamicsTestWorld::SetUp();
        // This box is never given a layer, so it stays on layer 0 and only a mask with bit 0 set
        // finds it.
        near = &ColliderOf(MakeBox("near", Vector3f(5, 0, 0), Vector3f(1, 1, 1), false), ClassID::BoxCollider);
        GameObject& middleObject = MakeBox("middle", Vector3f(10, 0, 0), Vector3f(1, 1, 1), false);
        middleObject.SetLayer(8);
        middle = &ColliderOf(middleObject, ClassID::BoxCollider);
        GameObject& farObject = MakeBox("far", Vector3f(15, 0, 0), Vector3f(1, 1, 1), false);
        farObject.SetLayer(9);
        far = &ColliderOf(farObject, ClassID::BoxCollider);
        GameObject& triggerObject = MakeObject("trigger", Vector3f(10, 5, 0), {"SphereCollider"});
        triggerObject.SetLayer(8);
        SphereCollider* sphere = triggerObject.QueryComponent<SphereCollider>();
        sphere->SetRadius(1.0f);
        sphere->SetIsTrigger(true);
        trigger = sphere;
    }

    // The cast is unchecked and the result is dereferenced, so the object must own a component of
    // that class ID and the class must derive from Collider.
    static Collider& ColliderOf(GameObject& gameObject, int32_t classID)
    {
        return *static_cast<Collider*>(gameObject.FindComponentByClassID(classID));
    }

    Collider* near = nullptr;
    Collider* middle = nullptr;
    Collider* far = nullptr;
    Collider* trigger = nullptr;
};
} // namespace

TEST_F(QueryTests, RaysAndSphereCastsFindTheClosestColliderOnTheMaskedLayers)
{
    struct Case
    {
        const char* what;
        bool sphereCast;
        float distance;
        uint32_t mask;
        // A pointer to member names the fixture field to compare with, and is resolved on the
        // running test below. Null means that the query must miss.
        Collider* QueryTests::*expected;
        float hitDistance;
    };
    const Case cases[] = {
        {"ray, all layers", false, kInfinity, kAllLayers, &QueryTests::near, 4.5f},
        {"ray, layer 8 only", false, kInfinity, 1u << 8, &QueryTests::middle, 9.5f},
        {"ray, layers 9", false, kInfinity, 1u << 9, &QueryTests::far, 14.5f},
        {"line too short", false, 4.0f, kAllLayers, nullptr, 0.0f},
        {"mask 0", false, kInfinity, 0, nullptr, 0.0f},
        {"sphere cast of radius 0.25", true, kInfinity, 1u << 8, &QueryTests::middle, 9.25f},
        {"sphere cast, short", true, 9.0f, 1u << 8, nullptr, 0.0f},
    };
    const Ray ray(Vector3f::zero, Vector3f::xAxis);
    for (const Case& c : cases)
    {
        RaycastHit hit;
        // A capsule whose two end points coincide is a sphere, so this casts a sphere of radius
        // 0.25 from the origin.
        const bool found = c.sphereCast ? manager->CapsuleCast(Vector3f::zero, Vector3f::zero, 0.25f, Vector3f::xAxis,
                                                               c.distance, hit, c.mask)
                                        : manager->Raycast(ray, c.distance, hit, c.mask);
        Collider* expected = c.expected != nullptr ? this->*c.expected : nullptr;
        EXPECT_EQ(found, expected != nullptr) << c.what;
        // The second form of each query must agree with the first about whether there is a hit at
        // all.
        if (c.sphereCast)
            EXPECT_EQ(
                manager->CapsuleCastAll(Vector3f::zero, Vector3f::zero, 0.25f, Vector3f::xAxis, c.distance, c.mask)
                    .empty(),
                expected == nullptr)
                << c.what;
        else
            EXPECT_EQ(manager->RaycastTest(ray, c.distance, c.mask), expected != nullptr) << c.what;
        // The hit fields are compared only when a hit was both reported and expected.
        if (!found || expected == nullptr)
            continue;
        EXPECT_EQ(hit.collider, expected) << c.what;
        EXPECT_NEAR(hit.distance, c.hitDistance, 0.02f) << c.what;
        EXPECT_NEAR(hit.normal.x, -1.0f, 0.02f) << c.what;
        // The cast distance is the travel of the sphere's centre, which stops one radius before
        // the surface: 9.25 + 0.25 gives the box face at 9.5.
        EXPECT_NEAR(hit.point.x, c.sphereCast ? c.hitDistance + 0.25f : c.hitDistance, 0.02f) << c.what;
    }
}

TEST_F(QueryTests, RaycastAllReturnsEveryHitAndReusesItsArray)
{
    const std::vector<RaycastHit>& hits =
        manager->RaycastAll(Ray(Vector3f::zero, Vector3f::xAxis), kInfinity, kAllLayers);
    // The ray runs along y = 0 and passes 4 below the trigger sphere, so only the three boxes
    // count.
    ASSERT_EQ(hits.size(), 3u);
    // The colliders are copied out first because the next query overwrites the array that hits
    // refers to.
    std::vector<Collider*> found;
    for (const RaycastHit& hit : hits)
        found.push_back(hit.collider);
    EXPECT_THAT(found, ::testing::UnorderedElementsAre(near, middle, far));
    const std::vector<RaycastHit>& again =
        manager->RaycastAll(Ray(Vector3f::zero, Vector3f::xAxis), kInfinity, 1u << 9);
    EXPECT_EQ(&again, &hits);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].collider, far);
}

// The shapes decide, not their bounds. In the last check the centre is about 1.42 from the
// trigger's centre, more than 1 + 0.35, though it is only 0.1 from the trigger's bounds.
TEST_F(QueryTests, OverlapsTestShapesNotBoundsAndHonourTheMask)
{
    // The box ends at z = 0.5, which is 0.7 from the centre and within the radius of 0.8.
    EXPECT_TRUE(manager->CheckSphere(Vector3f(10, 0, 1.2f), 0.8f, kAllLayers));
    EXPECT_FALSE(manager->CheckSphere(Vector3f(10, 0, 1.2f), 0.8f, 1u << 9));
    // The sphere spans x from 6.5 to 8.5, between the box faces at 5.5 and 9.5.
    EXPECT_FALSE(manager->CheckSphere(Vector3f(7.5f, 0, 0), 1.0f, kAllLayers));
    EXPECT_TRUE(manager->CheckCapsule(Vector3f(5, 3, 0), Vector3f(5, -3, 0), 0.1f, kAllLayers));
    EXPECT_FALSE(manager->CheckCapsule(Vector3f(5, 3, 0), Vector3f(5, -3, 0), 0.1f, 1u << 8));

    // The box top at 0.5 is 1.9 away, inside the radius of 2, and the trigger's centre is 2.6
    // away, less than 2 + 1.
    EXPECT_THAT(manager->OverlapSphere(Vector3f(10, 2.4f, 0), 2.0f, kAllLayers),
                ::testing::UnorderedElementsAre(middle, trigger));
    // The sphere reaches into the box's bounds corner region but not into the sphere trigger.
    EXPECT_THAT(manager->OverlapSphere(Vector3f(11.1f, 4.1f, 0.0f), 0.35f, kAllLayers), ::testing::IsEmpty());
}

TEST_F(QueryTests, TriggersAreHitByRaysUnlessTheSettingWasOffAtCreation)
{
    const Ray down(Vector3f(10, 10, 0), -Vector3f::yAxis);
    RaycastHit hit;
    ASSERT_TRUE(manager->Raycast(down, kInfinity, hit, kAllLayers));
    EXPECT_EQ(hit.collider, trigger);

    // The setting is read when a shape is made, so the existing trigger is still hit until
    // RecreateShape. After that the ray goes on to the box below.
    manager->SetRaycastsHitTriggers(false);
    EXPECT_TRUE(manager->Raycast(down, kInfinity, hit, kAllLayers));
    EXPECT_EQ(hit.collider, trigger);
    trigger->RecreateShape();
    ASSERT_TRUE(manager->Raycast(down, kInfinity, hit, kAllLayers));
    EXPECT_EQ(hit.collider, middle);
}

TEST_F(QueryTests, ColliderRaycastSeesOnlyItsOwnShapeAndBodySweepsFindWhatIsAhead)
{
    RaycastHit hit;
    const Ray ray(Vector3f::zero, Vector3f::xAxis);
    // The two nearer boxes lie on the same ray but do not count, because only this collider's
    // shape is tested.
    ASSERT_TRUE(far->Raycast(ray, kInfinity, hit));
    EXPECT_EQ(hit.collider, far);
    EXPECT_NEAR(hit.distance, 14.5f, 0.01f);
    EXPECT_FALSE(far->Raycast(ray, 10.0f, hit));

    GameObject& mover = MakeObject("mover", Vector3f(0, 0, 0), {"SphereCollider", "Rigidbody"});
    Rigidbody& body = *mover.QueryComponent<Rigidbody>();
    ASSERT_TRUE(body.SweepTest(Vector3f::xAxis, kInfinity, hit));
    EXPECT_EQ(hit.collider, near);
    // The swept sphere touches the face at 4.5 after 4.0, which means a default radius of 0.5.
    EXPECT_NEAR(hit.distance, 4.0f, 0.02f);
    // The sphere would reach the boxes after 4, 9 and 14, so a sweep of 12 finds two.
    EXPECT_EQ(body.SweepTestAll(Vector3f::xAxis, 12.0f).size(), 2u);
}
