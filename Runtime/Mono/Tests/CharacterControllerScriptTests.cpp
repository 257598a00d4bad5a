// The character controller and mesh collider API from scripts: moves and their collision
// flags, the controller's settings, and a mesh collider's mesh, flags and the texture
// coordinates of ray hits on it.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

namespace
{
// Runs the managed CharacterControllerProbes methods against a physics manager built for each
// test. The fixture moves the clock, creates the manager and puts it in the manager context by
// hand, so it also has to undo each of these steps in TearDown. A probe reports through the string
// it returns, where an empty string is the expected result, while scripts on the scene's objects
// report through the journal. The tests combine the two: the string shows that the move or setting
// worked, the journal shows which messages reached a script.
class CharacterControllerScriptTests : public ScriptSceneFixture
{
protected:
    void SetUp() override
    {
        ScriptSceneFixture::SetUp();
        ASSERT_NE(GetPhysicsSDK(), nullptr);
        TimeManager& time = GetTimeManager();
        // Puts the frame clock 0.02 past the current time. TearDown restarts the clocks, so the
        // shift does not carry over into later tests.
        time.MoveFrameClockTo(time.GetCurTime() + 0.02);
        physics =
            static_cast<PhysicsManager*>(Object::Produce(ClassID::PhysicsManager, 0, nullptr, kCreateObjectDefault));
        ASSERT_NE(physics, nullptr);
        physics->Reset();
        // The context slot is filled before PostLoadAwake, so a lookup through the manager context
        // during the awake already finds this manager.
        GetManagerContext().m_Managers[ManagerContext::kPhysicsManager] = physics;
        physics->PostLoadAwake(kAwakeDefault);
    }

    void TearDown() override
    {
        GetTimeManager().RestartClocks();
        // The base teardown runs while the mesh and the physics manager still exist; both are
        // destroyed only after it.
        ScriptSceneFixture::TearDown();
        if (mesh != nullptr)
            DestroyObjectNow(mesh);
        // Still null when an assertion in SetUp stopped it early, because TearDown runs in that
        // case too.
        if (physics != nullptr)
        {
            physics->RecreateSceneIfEmpty();
            // Cleared before the manager is destroyed, so the context does not keep a pointer to a
            // dead object.
            GetManagerContext().m_Managers[ManagerContext::kPhysicsManager] = nullptr;
            DestroyObjectNow(physics);
        }
    }

    // A 2 x 2 quad named "quad" on the y = 0 plane, texture coordinates ((x + 1) / 2, (z + 1) / 2).
    Mesh& MakeQuad()
    {
        // Call this once per test: TearDown destroys only the mesh held in this member.
        mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh, 0, nullptr, kCreateObjectDefault));
        const Vector3f vertices[] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
        const Vector2f uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // The triangles share the diagonal from corner 0 to corner 2 and wind the same way. For 0,
        // 2, 1 the edges (2, 0, 2) and (2, 0, 0) have the cross product (0, 4, 0), which points
        // up.
        const uint32_t triangles[] = {0, 2, 1, 0, 3, 2};
        mesh->SetVertices(vertices, 4);
        mesh->SetUV(uv, 4);
        mesh->SetTriangles(triangles, 6, 0, false);
        mesh->SetName("quad");
        mesh->PostLoadAwake(kAwakeCreatedFromCode);
        return *mesh;
    }

    PhysicsManager* physics = nullptr;
    Mesh* mesh = nullptr;
};
} // namespace

TEST_F(CharacterControllerScriptTests, MoveReturnsTheCollisionFlags)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    EXPECT_EQ(CallProbeClassString("CharacterControllerProbes", "Moves", nullptr, 0), "");
}

TEST_F(CharacterControllerScriptTests, ScriptsReceiveTheControllersHits)
{
    GameObject* player = MakeGameObject("player");
    AddScript(*player, "ControllerHitReceiver");
    // Drops whatever adding the script wrote, so the later comparison sees only the landing.
    TakeJournal();
    void* arguments[] = {GetOrCreateManagedWrapper(player)};
    EXPECT_EQ(CallProbeClassString("CharacterControllerProbes", "LandOnFloor", arguments, 1), "");
    EXPECT_EQ(TakeJournal(), "hit floor down True");
}

TEST_F(CharacterControllerScriptTests, AHitMessageOfTheWrongParameterClassIsRefused)
{
    GameObject* player = MakeGameObject("player");
    AddScript(*player, "MistypedHitReceiver");
    TakeJournal();
    void* arguments[] = {GetOrCreateManagedWrapper(player)};
    TestLogRecorder capture(TestLogRecorder::kMainThreadOnly);
    // The landing itself still succeeds; only the delivery of the message is refused, which leaves
    // the journal empty and one explanation in the log.
    EXPECT_EQ(CallProbeClassString("CharacterControllerProbes", "LandOnFloor", arguments, 1), "");
    EXPECT_EQ(TakeJournal(), "");
    EXPECT_TRUE(capture.HasMessage("OnControllerColliderHit couldn't be called because the expected parameter "
                                   "ControllerColliderHit doesn't match Collision."));
}

TEST_F(CharacterControllerScriptTests, MeshColliderSharedMeshAndHitTextureCoordinates)
{
    GameObject* holder = MakeGameObject("floor");
    ASSERT_NE(AddComponentFromName(*holder, "MeshCollider", nullptr), nullptr);
    // The collider is given the mesh by instance ID, and the fixture keeps the mesh alive until
    // the scene has been torn down.
    holder->QueryComponent<MeshCollider>()->SetSharedMesh(MakeQuad().GetInstanceID());
    void* arguments[] = {GetOrCreateManagedWrapper(holder)};
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    EXPECT_EQ(CallProbeClassString("CharacterControllerProbes", "MeshColliderSettings", arguments, 1), "");
}
