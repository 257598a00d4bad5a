// The physics manager: world settings through the kit, the layer collision matrix and the
// fixed step's pose write-back.
#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/PhysicsSDK.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestWorld.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferUtility.h"

using PhysicsManagerTests = DynamicsTestWorld;

TEST_F(PhysicsManagerTests, KitSettingsAreConvertedAndSolverCountIsClamped)
{
    // The kit stores the square of the velocity, 0.2 * 0.2 = 0.04, and the getter takes the root
    // again; hence the tolerance.
    manager->SetSleepVelocity(0.2f);
    EXPECT_NEAR(GetPhysicsSDK()->getParameter(PhysicsKit::kParamDefaultSleepLinVelSquared), 0.04f, 1e-6f);
    EXPECT_NEAR(manager->GetSleepVelocity(), 0.2f, 1e-6f);
    manager->SetBounceThreshold(2.0f);
    // The kit keeps the threshold as a negative number while the manager's setter and getter use
    // the positive one.
    EXPECT_EQ(GetPhysicsSDK()->getParameter(PhysicsKit::kParamBounceThreshold), -2.0f);
    EXPECT_EQ(manager->GetBounceThreshold(), 2.0f);
    // The count is held between 1 and 100, so 0 becomes 1 and 500 becomes 100.
    manager->SetSolverIterationCount(0);
    EXPECT_EQ(manager->GetSolverIterationCount(), 1);
    manager->SetSolverIterationCount(500);
    EXPECT_EQ(manager->GetSolverIterationCount(), 100);
}

TEST_F(PhysicsManagerTests, BoxFallsOntoStaticBoxAndComesToRestOnTop)
{
    MakeBox("floor", Vector3f(0, 0, 0), Vector3f(10, 1, 10), false);
    GameObject& box = MakeBox("box", Vector3f(0, 3, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = Get<Rigidbody>(box);
    ASSERT_NE(body.GetActor(), nullptr);
    EXPECT_EQ(body.GetActor()->getNbShapes(), 1u);

    // A short run first, to see the box in motion; otherwise a box that never left its start could
    // only be noticed by its final height.
    Step(10);
    const float fallen = Get<Transform>(box).GetPosition().y;
    EXPECT_LT(fallen, 3.0f);
    // The wait is limited to 600 steps, so a body that never sleeps fails the test instead of
    // hanging it.
    EXPECT_TRUE(StepUntilSleeping(body, 600));
    // Floor top at 0.5, box half height 0.5; the kit keeps a small skin between them.
    EXPECT_NEAR(Get<Transform>(box).GetPosition().y, 1.0f, 0.05f);
    EXPECT_NEAR(Get<Transform>(box).GetPosition().x, 0.0f, 0.01f);
}

TEST_F(PhysicsManagerTests, IgnoredLayerPairFallsThroughAndOutOfRangeLayersAreRefused)
{
    {
        TestLogRecorder log;
        // Layer 40 is out of range, so the call logs a message and leaves the mask of the valid
        // layer 3 untouched, with all bits set.
        manager->IgnoreLayerCollision(3, 40, true);
        EXPECT_EQ(log.CountContaining("layer numbers must be between 0 and 32"), 1u);
        EXPECT_EQ(manager->GetLayerCollisionMask(3), 0xFFFFFFFFu);
    }
    manager->IgnoreLayerCollision(8, 9, true);
    // One call clears a bit on both sides: layer 8 loses bit 9 (0xFFFFFDFF) and layer 9 loses bit
    // 8 (0xFFFFFEFF). The query therefore works in either order.
    EXPECT_EQ(manager->GetLayerCollisionMask(8), ~(1u << 9));
    EXPECT_EQ(manager->GetLayerCollisionMask(9), ~(1u << 8));
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(9, 8));

    GameObject& floor = MakeBox("floor", Vector3f(0, 0, 0), Vector3f(10, 1, 10), false);
    GameObject& box = MakeBox("box", Vector3f(0, 2, 0), Vector3f(1, 1, 1), true);
    floor.SetLayer(8);
    box.SetLayer(9);
    Step(50);
    // The floor's underside is at -0.5 and the box's half height is 0.5, so a centre below -1
    // means the box has passed through completely.
    EXPECT_LT(Get<Transform>(box).GetPosition().y, -1.0f);

    // Collisions again: the box stays on a floor it meets.
    manager->IgnoreLayerCollision(8, 9, false);
    Get<Transform>(box).SetPosition(Vector3f(0, 2, 0));
    // Moving the box back does not remove the speed it gained in the fall, so that is cleared
    // separately.
    Get<Rigidbody>(box).SetVelocity(Vector3f::zero);
    Step(100);
    EXPECT_NEAR(Get<Transform>(box).GetPosition().y, 1.0f, 0.05f);
}

TEST_F(PhysicsManagerTests, DeepHierarchyOfBodiesSharesTheLastDepthBucket)
{
    TestLogRecorder log;
    GameObject* parent = nullptr;
    // 66 links give the depths 0 to 65, enough for three bodies at or past the last bucket.
    for (int depth = 0; depth < 66; ++depth)
    {
        // At this point the bodies at depths 0 to 62 exist, and none of them may have caused the
        // message.
        if (depth == 63)
        {
            EXPECT_EQ(log.CountContaining("Too deep hierarchy"), 0u);
        }
        GameObject& link = MakeObject("link", Vector3f::zero, {});
        if (parent != nullptr)
            Get<Transform>(link).SetParent(&Get<Transform>(*parent));
        // The body is added after the link has its parent, so it is sorted at its real depth and
        // not as a root.
        AddComponentFromName(link, "Rigidbody", nullptr);
        parent = &link;
    }
    // Depths 63 to 65 share the last bucket and log each time they are linked into it.
    EXPECT_GE(log.CountContaining("Too deep hierarchy to perform rigidbody ordering"), 3u);
}

TEST_F(PhysicsManagerTests, CopyThroughSerializationCarriesFieldsAndKitSettings)
{
    manager->SetGravity(Vector3f(0, -3, 0));
    manager->SetSolverIterationCount(12);
    manager->IgnoreLayerCollision(4, 6, true);
    manager->SetMaxAngularVelocity(9.0f);
    auto* copy =
        static_cast<PhysicsManager*>(Object::Produce(ClassID::PhysicsManager, 0, nullptr, kCreateObjectDefault));
    ASSERT_NE(copy, nullptr);
    manager->SetMaxAngularVelocity(3.0f);
    manager->SetMaxAngularVelocity(9.0f);
    // The copy was produced before this and takes its values from the serialized data, including
    // the layer pair, which arrives as the mask with bit 6 cleared.
    CopyObjectThroughSerialization(*manager, *copy);
    EXPECT_EQ(copy->GetGravity(), Vector3f(0, -3, 0));
    EXPECT_EQ(copy->GetSolverIterationCount(), 12);
    EXPECT_EQ(copy->GetLayerCollisionMask(4), ~(1u << 6));
    EXPECT_EQ(copy->GetMaxAngularVelocity(), 9.0f);
    // The test produced this second manager itself, so it also has to destroy it.
    DestroyObjectNow(copy);
}

TEST_F(PhysicsManagerTests, SceneIsRecreatedOnlyWhenEmptyAndMaterialsSurviveIt)
{
    GameObject& floor = MakeBox("floor", Vector3f::zero, Vector3f(1, 1, 1), false);
    PhysicsKit::Scene* before = GetPhysicsScene();
    // A single static box is enough to count as occupied, so the scene pointer must not change.
    manager->RecreateSceneIfEmpty();
    EXPECT_EQ(GetPhysicsScene(), before);
    DestroyObjectNow(&floor);

    auto* material =
        static_cast<PhysicMaterial*>(Object::Produce(ClassID::PhysicMaterial, 0, nullptr, kCreateObjectDefault));
    material->Reset();
    // Set before the material wakes, so the kit material is created with 0.25; the same value must
    // turn up again in the new scene.
    material->SetBounciness(0.25f);
    material->PostLoadAwake(kAwakeDefault);
    manager->IgnoreLayerCollision(2, 3, true);
    manager->RecreateSceneIfEmpty();
    ASSERT_NE(material->GetKitMaterial(), nullptr);
    // A kit material belongs to one scene. After the rebuild the material must hold one from the
    // current scene, since the old one went with its scene.
    EXPECT_EQ(&material->GetKitMaterial()->getScene(), GetPhysicsScene());
    EXPECT_EQ(material->GetKitMaterial()->getRestitution(), 0.25f);
    // The ignored pair was set while the old scene was in place and must still hold in the new
    // one.
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(2, 3));
    DestroyObjectNow(material);
}
