// Primitive colliders: kit dimensions from the fields and the transform's scale, shapes that
// follow scale and centre changes, attachment to a body up the hierarchy, and triggers.
#include "Platform/PhysicsKit/BoxShape.h"
#include "Platform/PhysicsKit/CapsuleShape.h"
#include "Platform/PhysicsKit/SphereShape.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/Tests/DynamicsTestWorld.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Misc/GameObjectUtility.h"

#include <cmath>
#include <limits>

using ColliderTests = DynamicsTestWorld;

namespace
{
// Compares a kit vector with an engine vector one component at a time, so a failure names the
// component that is off.
void ExpectVector(const PhysicsKit::Vec3& actual, const Vector3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}
} // namespace

TEST_F(ColliderTests, KitDimensionsFollowSizeAndWorldScale)
{
    // The fields and scale to apply, followed by the radius and height the kit's shape should then
    // report.
    struct CapsuleCase
    {
        float radius, height;
        int direction;
        Vector3f scale;
        float kitRadius, kitHeight;
    };
    // In each row the kit radius is the radius times the larger of the x and z scales, and the kit
    // height is the height times the y scale less two kit radii, kept at 0.00001 or more. The
    // third row gives 0.5 * 2 = 1 and 3 * 1 - 2 = 1, the fourth 3 * 2 - 1 = 5. Directions 0 and 7
    // do not change which scales are used.
    const CapsuleCase capsules[] = {
        {0.5f, 1.0f, 1, Vector3f(1, 1, 1), 0.5f, 0.00001f},
        {0.5f, 3.0f, 1, Vector3f(1, 1, 1), 0.5f, 2.0f},
        {0.5f, 3.0f, 0, Vector3f(2, 1, 1), 1.0f, 1.0f},
        {0.5f, 3.0f, 7, Vector3f(1, 2, 1), 0.5f, 5.0f},
    };
    for (const CapsuleCase& c : capsules)
    {
        GameObject& object = MakeObject("capsule", Vector3f::zero, {});
        Get<Transform>(object).SetLocalScale(c.scale);
        std::string error;
        auto& capsule = *static_cast<CapsuleCollider*>(AddComponentFromName(object, "CapsuleCollider", &error));
        capsule.SetRadius(c.radius);
        capsule.SetHeight(c.height);
        capsule.SetDirection(c.direction);
        // Asked for after the last setter, so the sizes checked are those of the final settings.
        PhysicsKit::CapsuleShape* shape = capsule.GetShape()->isCapsule();
        EXPECT_NEAR(shape->getRadius(), c.kitRadius, 1e-5f) << c.height << " " << c.direction;
        EXPECT_NEAR(shape->getHeight(), c.kitHeight, 1e-5f) << c.height << " " << c.direction;
    }

    GameObject& boxObject = MakeBox("box", Vector3f::zero, Vector3f(2, 4, 6), false);
    // The kit holds half sizes and the scale counts by magnitude: 2 * 1 / 2 = 1, 4 * 0.5 / 2 = 1
    // and 6 * 2 / 2 = 6.
    Get<Transform>(boxObject).SetLocalScale(Vector3f(-1, 0.5f, 2));
    ExpectVector(Get<BoxCollider>(boxObject).GetShape()->isBox()->getDimensions(), Vector3f(1, 1, 6));

    GameObject& sphereObject = MakeObject("sphere", Vector3f::zero, {"SphereCollider"});
    // A sphere takes the largest scale component: the default radius 0.5 times 3 is 1.5.
    Get<Transform>(sphereObject).SetLocalScale(Vector3f(1, 3, 2));
    EXPECT_NEAR(Get<SphereCollider>(sphereObject).GetShape()->isSphere()->getRadius(), 1.5f, 1e-5f);
    Get<SphereCollider>(sphereObject).SetRadius(0.0f);
    // A zero radius is raised to a small minimum. The tolerance is tighter here because 1e-5 would
    // also accept zero.
    EXPECT_NEAR(Get<SphereCollider>(sphereObject).GetShape()->isSphere()->getRadius(), 0.00001f, 1e-9f);
}

TEST_F(ColliderTests, ScalingAChildColliderOfABodyResizesItAndUpdatesTheMass)
{
    GameObject& parent = MakeObject("body", Vector3f::zero, {"Rigidbody"});
    GameObject& child = MakeBox("child", Vector3f(0, 0, 2), Vector3f(1, 1, 1), false);
    Get<Transform>(child).SetParent(&Get<Transform>(parent));
    // A collider joins a body up the hierarchy when its shape is built again.
    Get<BoxCollider>(child).RecreateShape();
    Rigidbody& body = Get<Rigidbody>(parent);
    ASSERT_EQ(Get<BoxCollider>(child).GetAttachedRigidbody(), &body);
    ExpectVector(Get<BoxCollider>(child).GetShape()->getLocalPose().t, Vector3f(0, 0, 2));
    // The child's box is the body's only shape, so the centre of mass lies at the child's
    // position.
    EXPECT_NEAR(body.GetCenterOfMass().z, 2.0f, 1e-4f);

    Get<Transform>(child).SetLocalScale(Vector3f(2, 2, 2));
    ExpectVector(Get<BoxCollider>(child).GetShape()->isBox()->getDimensions(), Vector3f(1, 1, 1));
    // No mass update is requested here; the scale change alone must have caused it. The unscaled
    // box would still give 2 / 12.
    const Vector3f inertia = body.GetInertiaTensor();
    // A 2 x 2 x 2 box of mass 1: each principal inertia is m (a² + b²) / 12 = 8 / 12.
    EXPECT_NEAR(inertia.x, 8.0f / 12.0f, 1e-3f);

    // The centre is scaled before it is added to the child's position: (0, 1, 0) times 2 plus (0,
    // 0, 2) gives (0, 2, 2).
    Get<BoxCollider>(child).SetCenter(Vector3f(0, 1, 0));
    ExpectVector(Get<BoxCollider>(child).GetShape()->getLocalPose().t, Vector3f(0, 2, 2));
}

TEST_F(ColliderTests, TriggerOnlyBodyTakesItsSerializedMassAtTheOrigin)
{
    GameObject& object = MakeBox("box", Vector3f::zero, Vector3f(2, 2, 2), true);
    Rigidbody& body = Get<Rigidbody>(object);
    body.SetMass(3.0f);
    Get<BoxCollider>(object).SetCenter(Vector3f(1, 0, 0));
    // The solid box first pulls the centre of mass to its own centre, so the zero expected later
    // shows a real change.
    EXPECT_NEAR(body.GetCenterOfMass().x, 1.0f, 1e-4f);
    Get<BoxCollider>(object).SetIsTrigger(true);
    EXPECT_EQ(body.GetMass(), 3.0f);
    EXPECT_EQ(body.GetCenterOfMass().x, 0.0f);
    // A solid 2 x 2 x 2 box of mass 3 would give 3 * 8 / 12 = 2, so 1 shows that the trigger's
    // shape takes no part.
    EXPECT_EQ(body.GetInertiaTensor().y, 1.0f);
}

TEST_F(ColliderTests, NonFinitePlacementOrSizeIsReportedAndLeavesNoShape)
{
    const float infinity = std::numeric_limits<float>::infinity();
    GameObject& parent = MakeObject("body", Vector3f::zero, {"Rigidbody"});
    // Two separate failures are set up: this child has an infinite position below a body, while
    // the other object has a finite position and an infinite scale.
    GameObject& child = MakeObject("child", Vector3f(infinity, 0, 0), {});
    Get<Transform>(child).SetParent(&Get<Transform>(parent), false);
    GameObject& scaled = MakeObject("scaled", Vector3f::zero, {});
    Get<Transform>(scaled).SetLocalScale(Vector3f(infinity, 1, 1));

    // Has to exist before the colliders are added, because the messages are logged while they are
    // being added.
    TestLogRecorder log;
    auto* placed = static_cast<BoxCollider*>(AddComponentFromName(child, "BoxCollider", nullptr));
    // The component itself is still created and returned; only its shape is missing.
    EXPECT_EQ(placed->GetShape(), nullptr);
    EXPECT_GE(log.CountContaining("Invalid parameter because it was infinity or nan."), 1u);
    auto* huge = static_cast<BoxCollider*>(AddComponentFromName(scaled, "BoxCollider", nullptr));
    EXPECT_EQ(huge->GetShape(), nullptr);
    EXPECT_GE(log.CountContaining("This collider has some illegal parameters."), 1u);
}

TEST_F(ColliderTests, LayerChangeMovesTheShapeAndDeactivationReleasesIt)
{
    GameObject& object = MakeBox("box", Vector3f::zero, Vector3f(1, 1, 1), false);
    BoxCollider& box = Get<BoxCollider>(object);
    object.SetLayer(5);
    // The kit's shape group carries the object's layer number unchanged.
    EXPECT_EQ(box.GetShape()->getGroup(), 5);
    object.Deactivate(kNormalDeactivate);
    EXPECT_EQ(box.GetShape(), nullptr);
    object.Activate();
    // Activation builds a shape again. The check is fatal because the next line dereferences it,
    // and the group must still be 5 although the layer was set before deactivation.
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_EQ(box.GetShape()->getGroup(), 5);
}
