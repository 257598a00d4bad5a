// Test fixture of the physics kit: an SDK with an error-collecting output stream, one scene,
// and helpers that build boxes and spheres and step the scene.
#pragma once

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/ActorDesc.h"
#include "Platform/PhysicsKit/PhysicsSDK.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Platform/PhysicsKit/ShapeDesc.h"
#include "Platform/PhysicsKit/UserOutputStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PhysicsKit
{

// Keeps errors and failed assertions as text in one list, in the order they arrive, so that a test
// can check that the list is empty or search it with Contains. The source file and line passed
// along are dropped, and so is plain printed output.
class CollectingOutputStream : public UserOutputStream
{
public:
    void reportError(ErrorCode code, const char* message, const char*, int) override
    {
        errors.push_back(std::to_string(code) + ": " + message);
    }
    AssertResponse reportAssertViolation(const char* message, const char*, int) override
    {
        errors.push_back(std::string("assert: ") + message);
        // The assertion shows up only as an entry in errors, so a test that cares has to look
        // there.
        return kAssertContinue;
    }
    void print(const char*) override {}
    bool Contains(const std::string& text) const
    {
        for (const std::string& error : errors)
            if (error.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> errors;
};

// A fixture that overrides SetUp has to call this one first, since the Add helpers and Step go
// straight through scene.
class KitTestWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sdk = CreatePhysicsSDK(kPhysicsSDKVersion, nullptr, &output);
        // A failure here leaves SetUp early. GoogleTest then skips the test body but still runs
        // TearDown, which is why that checks sdk for null.
        ASSERT_NE(sdk, nullptr);
        SceneDesc desc;
        desc.gravity = {0.0f, -9.81f, 0.0f};
        desc.flags = 0;
        scene = sdk->createScene(desc);
        ASSERT_NE(scene, nullptr);
        scene->setTiming(1.0f, 8, kTimeStepVariable);
    }
    void TearDown() override
    {
        if (sdk != nullptr)
            sdk->release();
    }

    static Mat34 At(const Vec3& position)
    {
        Mat34 pose;
        pose.t = position;
        return pose;
    }

    // Leaving actor.body unset is what makes the box static. The group goes to the shape, where
    // query masks look; contact reports go by the actor's group, set with setGroup.
    Actor* AddStaticBox(const Vec3& center, const Vec3& halfExtents, uint16_t group = 0, uint16_t material = 0)
    {
        BoxShapeDesc box;
        box.dimensions = halfExtents;
        box.group = group;
        box.materialIndex = material;
        ActorDesc actor;
        actor.shapes.push_back(&box);
        actor.globalPose = At(center);
        return scene->createActor(actor);
    }

    // The top face of a wide static box at y = 0.
    Actor* AddGround(uint16_t group = 0, uint16_t material = 0)
    {
        // The centre at -0.5 plus the half height 0.5 puts the top at 0; the box reaches 50 units
        // each way in x and z.
        return AddStaticBox({0.0f, -0.5f, 0.0f}, {50.0f, 0.5f, 50.0f}, group, material);
    }

    // The shape is held by pointer to its base, so boxes and spheres share this path; it has to
    // live until createActor returns. The result may be null.
    Actor* AddBody(const ShapeDesc& shape, const Vec3& position, float mass = 1.0f, uint32_t bodyFlags = 0)
    {
        BodyDesc body;
        body.mass = mass;
        body.flags = bodyFlags;
        ActorDesc actor;
        actor.shapes.push_back(&shape);
        actor.body = &body;
        actor.globalPose = At(position);
        Actor* created = scene->createActor(actor);
        if (created != nullptr)
            created->updateMassFromShapes(0.0f, mass);
        return created;
    }

    Actor* AddDynamicBox(const Vec3& position, const Vec3& halfExtents, float mass = 1.0f, uint16_t group = 0,
                         uint16_t material = 0)
    {
        BoxShapeDesc box;
        box.dimensions = halfExtents;
        box.group = group;
        box.materialIndex = material;
        return AddBody(box, position, mass);
    }

    Actor* AddDynamicSphere(const Vec3& position, float radius, float mass = 1.0f, uint16_t material = 0)
    {
        SphereShapeDesc sphere;
        sphere.radius = radius;
        sphere.materialIndex = material;
        return AddBody(sphere, position, mass);
    }

    // Fetching with true waits for the step to end, and reports are delivered inside that call, so
    // a test can read them once Step returns. With the default dt, 60 steps are one second.
    void Step(int steps, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < steps; ++i)
        {
            scene->simulate(dt);
            scene->flushStream();
            ASSERT_TRUE(scene->fetchResults(kRigidBodyFinished, true));
        }
    }

    // The SDK is given this object's address; as a member it is still alive when TearDown releases
    // the SDK.
    CollectingOutputStream output;
    PhysicsSDK* sdk = nullptr;
    Scene* scene = nullptr;
};

} // namespace PhysicsKit
