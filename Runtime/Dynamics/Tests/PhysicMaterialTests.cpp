// Physic materials: the kit material made from the fields, the setters that reach it, the
// default material at kit index 0, private copies for colliders, and friction in motion.
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestWorld.h"
#include "Runtime/Graphics/Transform.h"

// Records the materials it makes by ID and destroys them after the world that used them.
class PhysicMaterialTests : public DynamicsTestWorld
{
protected:
    PhysicMaterial& MakeMaterial(const char* name)
    {
        auto* material =
            static_cast<PhysicMaterial*>(Object::Produce(ClassID::PhysicMaterial, 0, nullptr, kCreateObjectDefault));
        // Reset fills in the default fields before PostLoadAwake runs, so the kit material starts
        // from defined values.
        material->Reset();
        material->SetName(name);
        material->PostLoadAwake(kAwakeDefault);
        m_Materials.push_back(material->GetInstanceID());
        return *material;
    }
    void TearDown() override
    {
        DynamicsTestWorld::TearDown();
        for (int32_t instanceID : m_Materials)
            DestroyObjectNow(InstanceIDToObject(instanceID));
    }

private:
    std::vector<int32_t> m_Materials;
};

TEST_F(PhysicMaterialTests, BouncinessIsClampedWhenLoadedButNotWhenSet)
{
    PhysicMaterial& material = MakeMaterial("bouncy");
    ASSERT_NE(material.GetKitMaterial(), nullptr);
    // Index 0 belongs to the default material, so a material of its own must get a higher one.
    EXPECT_GT(material.GetMaterialIndex(), 0);
    material.SetBounciness(1.7f);
    EXPECT_EQ(material.GetKitMaterial()->getRestitution(), 1.7f);
    // The setter let 1.7 through to the kit; waking the material again applies the clamp and
    // brings it down to 1.
    material.PostLoadAwake(kAwakeDefault);
    EXPECT_EQ(material.GetKitMaterial()->getRestitution(), 1.0f);
}

TEST_F(PhysicMaterialTests, AnisotropyNeedsADirectionOfAtLeastATenth)
{
    PhysicMaterial& material = MakeMaterial("grooved");
    // A length of 0.05 is below the threshold of 0.1, so the anisotropic flag stays off.
    material.SetFrictionDirection2(Vector3f(0, 0, 0.05f));
    EXPECT_EQ(material.GetKitMaterial()->getFlags() & PhysicsKit::kMaterialAnisotropic, 0u);
    material.SetFrictionDirection2(Vector3f(0, 0, 3));
    EXPECT_NE(material.GetKitMaterial()->getFlags() & PhysicsKit::kMaterialAnisotropic, 0u);
    // The direction was given with length 3 and reaches the kit normalised.
    EXPECT_EQ(material.GetKitMaterial()->getDirOfAnisotropy().z, 1.0f);
}

TEST_F(PhysicMaterialTests, DefaultMaterialFollowsBouncinessAtOnceButFrictionOnlyWhenReapplied)
{
    // The reference is kept across the calls below, because a new default material is written into
    // index 0 instead of replacing the kit object there.
    PhysicsKit::Material& index0 = *GetPhysicsScene()->getMaterialFromIndex(0);
    EXPECT_EQ(index0.getDynamicFriction(), 0.6f);
    PhysicMaterial& material = MakeMaterial("default");
    manager->SetDefaultMaterial(&material);
    // The 0.6 from before gives way to 0.4, the dynamic friction of a freshly reset material.
    EXPECT_EQ(index0.getDynamicFriction(), 0.4f);
    material.SetBounciness(0.5f);
    EXPECT_EQ(index0.getRestitution(), 0.5f);
    material.SetDynamicFriction(0.9f);
    // The field now holds 0.9 while index 0 keeps 0.4. Bounciness went through at once; friction
    // waits for ApplyDefaultMaterial.
    EXPECT_EQ(index0.getDynamicFriction(), 0.4f);
    manager->ApplyDefaultMaterial();
    EXPECT_EQ(index0.getDynamicFriction(), 0.9f);
}

TEST_F(PhysicMaterialTests, ColliderGetsOnePrivateCopyOfItsMaterial)
{
    GameObject& box = MakeBox("box", Vector3f::zero, Vector3f(1, 1, 1), false);
    BoxCollider& collider = Get<BoxCollider>(box);
    // The box has no material of its own, so the copy is made from the default. A second call
    // returns the same copy, and the shape uses that copy's kit index.
    PhysicMaterial* defaultCopy = collider.GetInstantiatedMaterial();
    ASSERT_NE(defaultCopy, nullptr);
    EXPECT_STREQ(defaultCopy->GetName(), "Default (Instance)");
    EXPECT_EQ(defaultCopy->GetDynamicFriction(), 0.4f);
    EXPECT_EQ(collider.GetInstantiatedMaterial(), defaultCopy);
    EXPECT_EQ(collider.GetShape()->getMaterial(), defaultCopy->GetMaterialIndex());

    PhysicMaterial& ice = MakeMaterial("Ice");
    collider.SetMaterial(&ice);
    // Assigning another material ends the use of the first copy, so the next request makes a new
    // one. The copy, not the original, then becomes the collider's material.
    PhysicMaterial* iceCopy = collider.GetInstantiatedMaterial();
    EXPECT_NE(iceCopy, &ice);
    EXPECT_STREQ(iceCopy->GetName(), "Ice (Instance)");
    EXPECT_EQ(collider.GetMaterial(), iceCopy);
    // The collider made these copies, so they are not in the fixture's list and the test destroys
    // them itself.
    DestroyObjectNow(defaultCopy);
    DestroyObjectNow(iceCopy);
}

TEST_F(PhysicMaterialTests, LowerFrictionLetsABoxSlideFurther)
{
    // Each run builds its own material, floor and box, so both start from the same state and
    // differ only in friction.
    auto slideDistance = [&](float friction) {
        PhysicMaterial& material = MakeMaterial("surface");
        GameObject& floor = MakeBox("floor", Vector3f(0, 0, 0), Vector3f(100, 1, 10), false);
        Get<BoxCollider>(floor).SetMaterial(&material);
        GameObject& box = MakeBox("box", Vector3f(0, 1.0f, 0), Vector3f(1, 1, 1), true);
        Get<BoxCollider>(box).SetMaterial(&material);
        // The box starts in contact with the floor, its underside at 0.5 like the floor's top.
        // These steps establish the contacts before the friction changes.
        Step(10);
        // Changing the friction of the material in use reaches the contacts at once.
        material.SetDynamicFriction(friction);
        material.SetStaticFriction(friction);
        Get<Rigidbody>(box).SetVelocity(Vector3f(5, 0, 0));
        Step(50);
        // The box started at x = 0, so its position is the distance.
        const float distance = Get<Transform>(box).GetPosition().x;
        // Both go before the next run, whose floor and box are placed at the same spot and would
        // overlap them.
        DestroyObjectNow(&box);
        DestroyObjectNow(&floor);
        return distance;
    };
    const float rough = slideDistance(1.0f);
    const float slippery = slideDistance(0.05f);
    EXPECT_GT(slippery, rough + 1.0f);
}
