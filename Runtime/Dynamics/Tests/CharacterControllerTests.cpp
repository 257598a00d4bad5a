// The character controller in a physics world: walking on a floor, steps below and above the
// step offset, walls it stops at and slides along, the slope limit, the hit messages and their
// push answer, the simple move with gravity, transform changes, rebuilds and the per-frame sync.
#include "Runtime/Dynamics/CharacterController.h"

#include "Platform/PhysicsKit/Controller.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestWorld.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>

namespace
{
constexpr float kFrame = 0.02f;

class CharacterControllerTest : public DynamicsTestWorld
{
protected:
    void SetUp() override
    {
        DynamicsTestWorld::SetUp();
        TimeManager& time = GetTimeManager();
        time.MoveFrameClockTo(time.GetCurTime() + kFrame);
    }

    // Other tests expect the clocks as a new time manager has them.
    void TearDown() override
    {
        DynamicsTestWorld::TearDown();
        GetTimeManager().RestartClocks();
    }

    // A floor whose top is y = 0 and a controller (height 2, radius 0.3) standing on it.
    CharacterController& MakeStandingController(float floorHalfWidth = 20.0f, float x = 0.0f)
    {
        MakeFloor(floorHalfWidth);
        return MakeController(x, 0.0f);
    }

    void MakeFloor(float halfWidth = 20.0f)
    {
        MakeBox("floor", Vector3f(0, -0.5f, 0), Vector3f(2 * halfWidth, 1, 40), false);
    }

    // Another controller on the floor, in a lane of its own along z.
    CharacterController& MakeController(float x, float z)
    {
        GameObject& object = MakeObject("player", Vector3f(x, 1.2f, z), {"CharacterController"});
        CharacterController& controller = Get<CharacterController>(object);
        EXPECT_NE(controller.GetKitController(), nullptr);
        EXPECT_TRUE((controller.Move(Vector3f(0, -0.5f, 0)) & CharacterController::kCollidedBelow) != 0);
        m_StandingHeight = Position(controller).y;
        return controller;
    }

    // Moves in count equal parts; answers the OR of the flags.
    static int32_t MoveInSteps(CharacterController& controller, const Vector3f& total, int count)
    {
        int32_t flags = 0;
        for (int i = 0; i < count; ++i)
            flags |= controller.Move(total / static_cast<float>(count));
        return flags;
    }

    static Vector3f Position(CharacterController& controller)
    {
        return controller.GetGameObject().QueryComponent<Transform>()->GetPosition();
    }

    float m_StandingHeight = 0.0f;
};
} // namespace

TEST_F(CharacterControllerTest, WalksAlongTheFloor)
{
    CharacterController& controller = MakeStandingController();
    EXPECT_NEAR(m_StandingHeight, 1.0f + controller.GetSkinWidth(), 0.05f);
    const int32_t flags = MoveInSteps(controller, Vector3f(3, -0.1f, 0), 6);
    EXPECT_EQ(flags, CharacterController::kCollidedBelow);
    EXPECT_TRUE(controller.IsGrounded());
    EXPECT_NEAR(Position(controller).x, 3.0f, 0.01f);
    EXPECT_NEAR(Position(controller).y, m_StandingHeight, 0.01f);
    // The velocity is the last move over the frame's delta time.
    EXPECT_NEAR(controller.GetVelocity().x, 0.5f / kFrame, 0.5f);
    EXPECT_NEAR(controller.GetVelocity().y, 0.0f, 0.5f);

    const int32_t still = controller.Move(Vector3f::zero);
    EXPECT_EQ(still, controller.GetCollisionFlags());
    EXPECT_EQ(controller.GetVelocity(), Vector3f::zero);
}

TEST_F(CharacterControllerTest, ClimbsStepsBelowTheStepOffsetOnly)
{
    struct Case
    {
        float stepHeight;
        bool climbs;
    };
    MakeFloor();
    for (const Case& c : {Case{0.2f, true}, Case{0.5f, false}})
    {
        const float lane = c.climbs ? -10.0f : 10.0f;
        CharacterController& controller = MakeController(0, lane);
        MakeBox("step", Vector3f(2.5f, c.stepHeight / 2, lane), Vector3f(2, c.stepHeight, 6), false);
        const int32_t flags = MoveInSteps(controller, Vector3f(3, -0.1f, 0), 12);
        const Vector3f position = Position(controller);
        if (c.climbs)
        {
            EXPECT_NEAR(position.x, 3.0f, 0.02f) << c.stepHeight;
            EXPECT_NEAR(position.y, m_StandingHeight + c.stepHeight, 0.03f) << c.stepHeight;
        }
        else
        {
            EXPECT_NEAR(position.x, 1.5f - controller.GetRadius() - controller.GetSkinWidth(), 0.03f) << c.stepHeight;
            EXPECT_NEAR(position.y, m_StandingHeight, 0.03f) << c.stepHeight;
            EXPECT_NE(flags & CharacterController::kCollidedSides, 0) << c.stepHeight;
        }
    }
}

TEST_F(CharacterControllerTest, StopsAtAWallAndSlidesAlongIt)
{
    CharacterController& controller = MakeStandingController();
    MakeBox("wall", Vector3f(2, 2, 0), Vector3f(1, 4, 20), false);
    const float stop = 1.5f - controller.GetRadius() - controller.GetSkinWidth();
    EXPECT_NE(MoveInSteps(controller, Vector3f(3, -0.1f, 0), 6) & CharacterController::kCollidedSides, 0);
    EXPECT_NEAR(Position(controller).x, stop, 0.03f);

    const int32_t flags = MoveInSteps(controller, Vector3f(2, -0.1f, 2), 8);
    EXPECT_EQ(flags, CharacterController::kCollidedSides | CharacterController::kCollidedBelow);
    EXPECT_NEAR(Position(controller).x, stop, 0.03f);
    EXPECT_NEAR(Position(controller).z, 2.0f, 0.05f);
}

// With the default limit of 45 degrees a 30 degree ramp is walked up and a 60 degree one is not.
TEST_F(CharacterControllerTest, WalksUpSlopesBelowTheSlopeLimitOnly)
{
    struct Case
    {
        float degrees;
        bool climbs;
    };
    MakeFloor();
    for (const Case& c : {Case{30.0f, true}, Case{60.0f, false}})
    {
        const float lane = c.climbs ? -10.0f : 10.0f;
        CharacterController& controller = MakeController(0, lane);
        const float angle = c.degrees * kPI / 180.0f;
        GameObject& ramp =
            MakeBox("ramp", Vector3f(1 + 3 * std::cos(angle), 3 * std::sin(angle), lane), Vector3f(6, 0.2f, 6), false);
        Get<Transform>(ramp).SetRotation(AxisAngleToQuaternion(Vector3f::zAxis, angle));
        MoveInSteps(controller, Vector3f(3, -0.2f, 0), 30);
        const float climbed = Position(controller).y - m_StandingHeight;
        if (c.climbs)
            EXPECT_GT(climbed, 0.8f) << c.degrees;
        else
            EXPECT_LT(climbed, controller.GetStepOffset() + 0.1f) << c.degrees;
    }
}

// The receiver's push answer decides whether the kit pushes the touched body.
TEST_F(CharacterControllerTest, HitsReachTheGameObjectAndPushOnlyWhenAsked)
{
    MakeFloor();
    for (bool push : {false, true})
    {
        const float lane = push ? -10.0f : 10.0f;
        CharacterController& controller = MakeController(0, lane);
        TestContactListener& listener = AddListener(controller.GetGameObject(), 0);
        listener.pushOnControllerHit = push;
        GameObject& crate = MakeBox("crate", Vector3f(1.0f, 0.5f, lane), Vector3f(1, 1, 1), true);
        MoveInSteps(controller, Vector3f(0.4f, -0.05f, 0), 4);

        const ReceivedMessage* crateHit = nullptr;
        for (const ReceivedMessage& message : listener.received)
        {
            EXPECT_EQ(message.name, "OnControllerColliderHit");
            EXPECT_EQ(message.controllerHit.controller, &controller);
            if (message.controllerHit.collider == &Get<BoxCollider>(crate))
                crateHit = &message;
        }
        ASSERT_NE(crateHit, nullptr) << push;
        EXPECT_NEAR(crateHit->controllerHit.normal.x, -1.0f, 0.05f);
        EXPECT_NEAR(crateHit->controllerHit.moveDirection.x, 1.0f, 0.05f);
        EXPECT_GT(crateHit->controllerHit.moveLength, 0.0f);
        EXPECT_NEAR(crateHit->controllerHit.point.x, 0.5f, 0.05f);
        const float crateSpeed = Get<Rigidbody>(crate).GetVelocity().x;
        if (push)
            EXPECT_GT(crateSpeed, 0.1f);
        else
            EXPECT_NEAR(crateSpeed, 0.0f, 1e-4f);
    }
}

// A receiver that makes the controller let go of its kit controller during the move's hit
// message does not pull it away under the running move; destroying at once is refused there.
TEST_F(CharacterControllerTest, AReleaseDuringTheHitMessageWaitsForTheMoveToEnd)
{
    CharacterController& controller = MakeStandingController();
    MakeBox("wall", Vector3f(2, 2, 0), Vector3f(1, 4, 20), false);
    TestContactListener& listener = AddListener(controller.GetGameObject(), 0);
    listener.releaseControllerOnHit = true;
    const float x0 = Position(controller).x;
    controller.Move(Vector3f(2, 0, 0));
    ASSERT_FALSE(listener.received.empty());
    EXPECT_TRUE(listener.destructionRefusedInHandler);
    EXPECT_EQ(controller.GetKitController(), nullptr);
    EXPECT_EQ(controller.GetShape(), nullptr);
    EXPECT_FALSE(IsImmediateDestructionDisabled());
    EXPECT_EQ(controller.Move(Vector3f(1, 0, 0)), 0);
    EXPECT_EQ(Position(controller).x, x0);
}

// On the ground the speed's x and z move the controller and its y is ignored; over the edge
// the last grounded speed carries on while it falls.
TEST_F(CharacterControllerTest, SimpleMoveKeepsTheGroundedSpeedWhileFalling)
{
    CharacterController& controller = MakeStandingController(1.0f, 0.5f);
    const float x0 = Position(controller).x;
    EXPECT_TRUE(controller.SimpleMove(Vector3f(5, 9, 0)));
    EXPECT_NEAR(Position(controller).x - x0, 5 * kFrame, 1e-3f);
    EXPECT_NEAR(Position(controller).y, m_StandingHeight, 0.01f);
    EXPECT_EQ(controller.GetFallSpeed(), 0.0f);

    int grounded = 1;
    while (grounded < 40 && controller.SimpleMove(Vector3f(5, 0, 0)))
        ++grounded;
    ASSERT_FALSE(controller.IsGrounded());
    const float edge = Position(controller).x;
    for (int i = 0; i < 10; ++i)
        controller.SimpleMove(Vector3f(0, 0, 0));
    EXPECT_LT(controller.GetFallSpeed(), 0.0f);
    EXPECT_NEAR(Position(controller).x - edge, 10 * 5 * kFrame, 0.01f);
    EXPECT_LT(Position(controller).y, m_StandingHeight - 0.1f);
}

TEST_F(CharacterControllerTest, KitExtentsAndSlopeLimitFollowTheSettings)
{
    CharacterController& controller = MakeStandingController();
    controller.SetRadius(0.3f);
    controller.SetHeight(2.0f);
    Get<Transform>(controller.GetGameObject()).SetLocalScale(Vector3f(2, 3, 1));
    EXPECT_NEAR(controller.GetKitController()->getRadius(), 0.6f, 1e-5f);
    EXPECT_NEAR(controller.GetKitController()->getHeight(), 4.8f, 1e-5f);
    struct Case
    {
        float degrees;
        float cosine;
    };
    for (const Case& c : {Case{60, 0.5f}, Case{120, 0.0f}, Case{0, 1.0f}})
    {
        controller.SetSlopeLimit(c.degrees);
        EXPECT_NEAR(controller.GetKitController()->getSlopeLimit(), c.cosine, 1e-5f) << c.degrees;
    }
}

// The step offset is given to the present kit controller; the centre and the slope limit
// build a new one at the present world centre.
TEST_F(CharacterControllerTest, SettersKeepOrRebuildTheKitController)
{
    CharacterController& controller = MakeStandingController();
    PhysicsKit::Controller* kit = controller.GetKitController();
    controller.SetStepOffset(0.1f);
    EXPECT_EQ(controller.GetKitController(), kit);
    EXPECT_FLOAT_EQ(kit->getStepOffset(), 0.1f);

    controller.SetCenter(Vector3f(0, 0.5f, 0));
    ASSERT_NE(controller.GetKitController(), nullptr);
    EXPECT_NEAR(controller.GetKitController()->getPosition().y, m_StandingHeight + 0.5f, 1e-4f);
    EXPECT_TRUE(controller.IsGrounded());

    controller.SetDetectCollisions(false);
    EXPECT_FALSE(controller.GetDetectCollisions());
    EXPECT_EQ(controller.Move(Vector3f(0, -2, 0)), 0);
}

// Moving the transform teleports the kit controller and stops a fall; rotating it does nothing.
TEST_F(CharacterControllerTest, TransformChangesTeleportTheKitController)
{
    CharacterController& controller = MakeStandingController();
    Transform& transform = Get<Transform>(controller.GetGameObject());
    controller.Move(Vector3f(0, 1, 0));
    controller.SimpleMove(Vector3f::zero);
    ASSERT_LT(controller.GetFallSpeed(), 0.0f);

    transform.SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, 1.0f));
    EXPECT_LT(controller.GetFallSpeed(), 0.0f);
    transform.SetPosition(Vector3f(4, 3, 2));
    EXPECT_EQ(controller.GetFallSpeed(), 0.0f);
    const PhysicsKit::ExtendedVec3 kit = controller.GetKitController()->getPosition();
    EXPECT_NEAR(kit.x, 4.0, 1e-5);
    EXPECT_NEAR(kit.y, 3.0, 1e-5);
    EXPECT_NEAR(kit.z, 2.0, 1e-5);
}

// The per-frame sync writes the kit's filtered position back with a change message.
TEST_F(CharacterControllerTest, TheFrameSyncMovesTheTransformToTheKitPosition)
{
    CharacterController& controller = MakeStandingController();
    controller.SetCenter(Vector3f(0, 0.25f, 0));
    controller.GetKitController()->setPosition({1.0, 2.0, 3.0});
    manager->SyncCharacterControllers();
    const Vector3f position = Position(controller);
    EXPECT_NEAR(position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(position.y, 1.75f, 1e-5f);
    EXPECT_NEAR(position.z, 3.0f, 1e-5f);
    // The sync's own write does not teleport the kit controller again.
    EXPECT_NEAR(controller.GetKitController()->getPosition().y, 2.0, 1e-5);
}
