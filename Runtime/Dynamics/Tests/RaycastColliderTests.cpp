// Raycast colliders: the kit segment's length and middle under scale, its radius for triggers,
// length changes on a live shape, and a body standing on its segment above the ground.
#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/CapsuleShape.h"
#include "Runtime/Dynamics/PhysicsConversions.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestWorld.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{

void ExpectKitVector(const PhysicsKit::Vec3& actual, const Vector3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class RaycastColliderTests : public DynamicsTestWorld
{
protected:
    static PhysicsKit::CapsuleShape& KitCapsule(const RaycastCollider& collider)
    {
        return *collider.GetShape()->isCapsule();
    }
};

struct SegmentCase
{
    const char* name;
    Vector3f scale;
    float kitHeight;
    Vector3f kitMiddle;
};

class RaycastColliderSegments : public RaycastColliderTests, public ::testing::WithParamInterface<SegmentCase>
{
};

// Length 2 hanging from (0, 1, 0): the segment runs down through the origin.
TEST_P(RaycastColliderSegments, KitCapsuleSpansTheScaledSegmentAlongNegativeY)
{
    GameObject& object = MakeObject("segment", Vector3f::zero, {});
    Get<Transform>(object).SetLocalScale(GetParam().scale);
    std::string error;
    ASSERT_NE(AddComponentFromName(object, "RaycastCollider", &error), nullptr) << error;
    RaycastCollider& collider = Get<RaycastCollider>(object);
    collider.SetLength(2.0f);
    collider.SetCenter(Vector3f(0, 1, 0));
    PhysicsKit::CapsuleShape& capsule = KitCapsule(collider);
    EXPECT_FLOAT_EQ(capsule.getHeight(), GetParam().kitHeight);
    EXPECT_FLOAT_EQ(capsule.getRadius(), 0.00001f);
    EXPECT_EQ(capsule.getFlags() & 1u, 1u);
    const PhysicsKit::Mat34 pose = capsule.getGlobalPose();
    ExpectKitVector(pose.t, GetParam().kitMiddle);
    // The capsule's own axis (its local Y) points down the game object's Y axis.
    EXPECT_NEAR(pose.M.m[1][1], -1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Scales, RaycastColliderSegments,
                         ::testing::Values(SegmentCase{"Unscaled", {1, 1, 1}, 2.0f, {0, 0, 0}},
                                           SegmentCase{"TallerY", {1, 3, 1}, 6.0f, {0, 0, 0}},
                                           SegmentCase{"WiderX", {4, 1, 4}, 2.0f, {0, 0, 0}}),
                         [](const ::testing::TestParamInfo<SegmentCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(RaycastColliderTests, TriggerRadiusAndLengthChangesOnALiveShape)
{
    GameObject& object = MakeObject("trigger", Vector3f(0, 5, 0), {});
    AddComponentFromName(object, "RaycastCollider", nullptr);
    RaycastCollider& collider = Get<RaycastCollider>(object);
    collider.SetIsTrigger(true);
    collider.RecreateShape();
    EXPECT_FLOAT_EQ(KitCapsule(collider).getRadius(), 0.05f);
    // The radius stays until the shape is made again.
    collider.SetIsTrigger(false);
    EXPECT_FLOAT_EQ(KitCapsule(collider).getRadius(), 0.05f);

    const PhysicsKit::Vec3 middle = KitCapsule(collider).getGlobalPose().t;
    collider.SetLength(4.0f);
    EXPECT_FLOAT_EQ(KitCapsule(collider).getHeight(), 4.0f);
    ExpectKitVector(KitCapsule(collider).getGlobalPose().t, FromKit(middle));
    collider.SetCenter(Vector3f(0, 0.5f, 0));
    ExpectKitVector(KitCapsule(collider).getGlobalPose().t, Vector3f(0, 3.5f, 0));
}

// The body stands on the lower end of its segment, which is its length below the centre.
TEST_F(RaycastColliderTests, BodyRestsOnItsSegmentAboveTheGroundAndKeepsItsMass)
{
    MakeBox("ground", Vector3f(0, -0.5f, 0), Vector3f(10, 1, 10), false);
    GameObject& object = MakeObject("walker", Vector3f(0, 1.5f, 0), {"Rigidbody"});
    Rigidbody& body = Get<Rigidbody>(object);
    body.SetFreezeRotation(true);
    body.SetMass(3.0f);
    AddComponentFromName(object, "RaycastCollider", nullptr);
    // The new length moves the segment's middle at the next centre change.
    Get<RaycastCollider>(object).SetLength(0.75f);
    Get<RaycastCollider>(object).SetCenter(Vector3f::zero);
    EXPECT_FLOAT_EQ(body.GetActor()->getMass(), 3.0f);
    Step(150);
    EXPECT_NEAR(Get<Transform>(object).GetPosition().y, 0.75f, 0.02f);
    EXPECT_NEAR(body.GetVelocity().y, 0.0f, 0.05f);
    EXPECT_FLOAT_EQ(body.GetActor()->getMass(), 3.0f);
}

} // namespace
