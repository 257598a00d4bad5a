// Constant forces: each of the four vectors accelerates its body the right way, a hovering
// force cancels gravity until the component is disabled, and kinematic bodies stay put.
#include "Runtime/BaseClasses/FixedBehaviourManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestWorld.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/Quaternion.h"

namespace
{

// Checks the constant force component by stepping it against real bodies and comparing the
// resulting motion with hand-computed values. The fixture adds a fixed-step behaviour manager to
// the physics world, and its step helper runs the behaviour pass before each simulation step, so a
// push is applied in the same step that integrates it. A parameterised test covers the four
// vectors on a turned, weightless body, and a second test covers gravity balance, disabling and
// kinematic bodies. Both rely on the base fixture's step of 0.02 s, so ten steps make 0.2 s.
class ConstantForceTests : public DynamicsTestWorld
{
protected:
    void SetUp() override
    {
        DynamicsTestWorld::SetUp();
        // A reference to the slot, not a copy of the pointer, so the assignment below also
        // registers the new manager in the context.
        GameManager*& slot = GetManagerContext().m_Managers[ManagerContext::kFixedBehaviourManager];
        // Only the first test creates the manager. Nothing in this fixture destroys it, so later
        // tests find the slot filled and share it.
        if (slot == nullptr)
            slot = static_cast<GameManager*>(
                Object::Produce(ClassID::FixedBehaviourManager, 0, nullptr, kCreateObjectDefault));
        fixedBehaviours = static_cast<FixedBehaviourManager*>(slot);
    }

    // The fixed-step behaviour pass, then the physics step, as the player loop runs them.
    void FixedStep(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The order matters: the pass adds the force that the step then integrates. Stepping
            // first would leave the first of ten steps without a push and give a speed of about
            // 1.8 where the table expects 2.
            fixedBehaviours->Update();
            manager->StepSimulation();
        }
    }

    // Builds a body at the origin with gravity off, so whatever velocity it gains comes from the
    // vector under test. The rigid body is named before the constant force, and components are
    // added in that order.
    GameObject& MakePushedBody(const Quaternionf& rotation)
    {
        GameObject& object = MakeObject("pushed", Vector3f::zero, {"Rigidbody", "ConstantForce"});
        Get<Transform>(object).SetRotation(rotation);
        Get<Rigidbody>(object).SetUseGravity(false);
        return object;
    }

    FixedBehaviourManager* fixedBehaviours = nullptr;
};

// One row of the table: the setter to call, the vector to pass and the motion it must cause. The
// setter is a member pointer, so one test body can serve all four vectors.
struct PushCase
{
    const char* name;
    void (ConstantForce::*set)(const Vector3f&);
    Vector3f value;
    // Chooses which velocity is compared with the expected value; the other one must stay at zero.
    bool angular;
    // The world-space velocity (or angular velocity) after 0.2 s on a unit-mass body.
    Vector3f expected;
};

class ConstantForcePushes : public ConstantForceTests, public ::testing::WithParamInterface<PushCase>
{
};

// The body is turned a quarter turn about Y, so its local +Z is world +X.
TEST_P(ConstantForcePushes, AcceleratesTheBodyAlongTheVectorInItsSpace)
{
    const PushCase& push = GetParam();
    // The quarter turn is what separates the world vectors from the relative ones. On an unturned
    // body both kinds would give the same result and a mix-up would pass.
    GameObject& object = MakePushedBody(AxisAngleToQuaternion(Vector3f::yAxis, kHalfPI));
    Rigidbody& body = Get<Rigidbody>(object);
    (Get<ConstantForce>(object).*push.set)(push.value);
    FixedStep(10);
    const Vector3f velocity = push.angular ? body.GetAngularVelocity() : body.GetVelocity();
    const Vector3f other = push.angular ? body.GetVelocity() : body.GetAngularVelocity();
    EXPECT_NEAR(velocity.x, push.expected.x, 0.02f);
    EXPECT_NEAR(velocity.y, push.expected.y, 0.02f);
    EXPECT_NEAR(velocity.z, push.expected.z, 0.02f);
    // A force must not spin the body and a torque must not move it.
    EXPECT_LT(Magnitude(other), 1e-4f);
}

// Worked numbers: a force of 10 on mass 1 for 0.2 s gives a speed of 2, and a torque of 5 gives 1,
// which corresponds to an inertia of 1. The relative rows pass the same local Z vector but expect
// the result on world X.
INSTANTIATE_TEST_SUITE_P(
    Vectors, ConstantForcePushes,
    ::testing::Values(PushCase{"Force", &ConstantForce::SetForce, {0, 0, 10}, false, {0, 0, 2}},
                      PushCase{"RelativeForce", &ConstantForce::SetRelativeForce, {0, 0, 10}, false, {2, 0, 0}},
                      PushCase{"Torque", &ConstantForce::SetTorque, {0, 0, 5}, true, {0, 0, 1}},
                      PushCase{"RelativeTorque", &ConstantForce::SetRelativeTorque, {0, 0, 5}, true, {1, 0, 0}}),
    [](const ::testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

TEST_F(ConstantForceTests, HoveringForceHoldsTheBodyUntilDisabledAndKinematicBodiesStayPut)
{
    GameObject& hover = MakeObject("hover", Vector3f(0, 5, 0), {"Rigidbody", "ConstantForce"});
    Rigidbody& body = Get<Rigidbody>(hover);
    body.SetMass(2.0f);
    ConstantForce& force = Get<ConstantForce>(hover);
    // The force set next cancels exactly this gravity, so a different default has to stop the test
    // here and not show up as drift later.
    ASSERT_EQ(manager->GetGravity(), Vector3f(0, -9.81f, 0));
    force.SetForce(Vector3f(0, 9.81f * 2.0f, 0));
    // Half a second; without the force the body would have dropped more than a metre by then.
    FixedStep(25);
    EXPECT_NEAR(body.GetPosition().y, 5.0f, 1e-3f);
    EXPECT_NEAR(body.GetVelocity().y, 0.0f, 1e-3f);

    force.SetEnabled(false);
    FixedStep(1);
    // One step of free fall gives 9.81 * 0.02, about -0.196, so the bound of -0.1 is passed only
    // if the force is really gone.
    EXPECT_LT(body.GetVelocity().y, -0.1f);

    GameObject& still = MakeObject("kinematic", Vector3f(3, 5, 0), {"Rigidbody", "ConstantForce"});
    Get<Rigidbody>(still).SetIsKinematic(true);
    Get<ConstantForce>(still).SetForce(Vector3f(100, 100, 0));
    Get<ConstantForce>(still).SetTorque(Vector3f(0, 100, 0));
    FixedStep(10);
    // Compared exactly, without a tolerance, because a kinematic body must not move at all under
    // forces.
    EXPECT_EQ(Get<Transform>(still).GetPosition(), Vector3f(3, 5, 0));
    EXPECT_EQ(Get<Rigidbody>(still).GetAngularVelocity(), Vector3f::zero);
}

} // namespace
