// The player's class table: every engine class the player registers, with its persistent ID,
// name, parent and abstract flag. Serialized files store these IDs and scripts look classes up
// by these names, so the table is checked whole, both ways.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// One expected class. The loop in the test looks the class up by its ID and compares each field
// with the registered ClassInfo, so a change to a class's ID, name, parent or abstract flag has to
// be made in its row as well.
struct ClassRow
{
    // The key of the row. It has to be unique in the table, because the test collects the IDs in a
    // set and compares the size of that set with a fixed count.
    int32_t classID;
    const char* name;
    // -1: no parent.
    int32_t parentID;
    // Also picks the rows for which the test tries to produce an object and expects none.
    bool isAbstract;
};

// Rows run in ascending ID order with gaps, so a parent may stand below its child: Component (2)
// names EditorExtension (18). Following parentID upwards ends at Object, for example MeshCollider
// 64, Collider 56, Component 2, EditorExtension 18, Object 0, then -1. A newly registered class
// needs a row here and a higher count in the test.
const ClassRow kClassTable[] = {
    {0, "Object", -1, true},
    {1, "GameObject", 18, false},
    {2, "Component", 18, false},
    {3, "LevelGameManager", 9, true},
    {4, "Transform", 2, false},
    {5, "TimeManager", 6, false},
    {6, "GlobalGameManager", 9, true},
    {7, "BehaviourManager", 34, false},
    {8, "Behaviour", 2, true},
    {9, "GameManager", 0, true},
    {11, "AudioManager", 6, false},
    {12, "ParticleAnimator", 2, false},
    {13, "InputManager", 6, false},
    {15, "EllipsoidParticleEmitter", 88, false},
    {16, "Filter", 2, true},
    {17, "Pipeline", 2, false},
    {18, "EditorExtension", 0, false},
    {20, "Camera", 8, false},
    {21, "Material", 130, false},
    {23, "MeshRenderer", 25, false},
    {25, "Renderer", 2, true},
    {26, "ParticleRenderer", 25, false},
    {27, "Texture", 130, true},
    {28, "Texture2D", 27, false},
    {29, "Scene", 3, false},
    {30, "RenderManager", 6, false},
    {31, "PipelineManager", 3, false},
    {33, "MeshFilter", 2, false},
    {34, "BaseBehaviourManager", 3, true},
    {35, "LateBehaviourManager", 34, false},
    {43, "Mesh", 130, false},
    {45, "Skybox", 8, false},
    {46, "FixedBehaviourManager", 34, false},
    {47, "QualitySettings", 6, false},
    {48, "Shader", 49, false},
    {49, "TextAsset", 130, false},
    {52, "NotificationManager", 6, false},
    {54, "Rigidbody", 2, false},
    {55, "PhysicsManager", 6, false},
    {56, "Collider", 2, true},
    {57, "Joint", 2, true},
    {59, "HingeJoint", 57, false},
    {63, "UpdateManager", 34, false},
    {64, "MeshCollider", 56, false},
    {65, "BoxCollider", 56, false},
    {67, "RenderLayer", 8, true},
    {71, "AnimationManager", 6, false},
    {74, "AnimationClip", 130, false},
    {75, "ConstantForce", 8, false},
    {76, "WorldParticleCollider", 2, false},
    {78, "TagManager", 6, false},
    {81, "AudioListener", 180, false},
    {82, "AudioSource", 180, false},
    {83, "AudioClip", 130, false},
    {84, "RenderTexture", 27, false},
    {87, "MeshParticleEmitter", 88, false},
    {88, "ParticleEmitter", 2, true},
    {89, "Cubemap", 28, false},
    {92, "GUILayer", 67, false},
    {94, "ScriptMapper", 6, false},
    {96, "TrailRenderer", 25, false},
    {98, "DelayedCallManager", 6, false},
    {102, "TextMesh", 2, false},
    {104, "RenderSettings", 3, false},
    {108, "Light", 8, false},
    {109, "CGProgram", 49, false},
    {111, "Animation", 8, false},
    {114, "MonoBehaviour", 8, false},
    {115, "MonoScript", 49, false},
    {116, "MonoManager", 6, false},
    {117, "Texture3D", 28, false},
    {119, "Projector", 8, false},
    {120, "LineRenderer", 25, false},
    {121, "Flare", 130, false},
    {122, "Halo", 8, false},
    {123, "LensFlare", 8, false},
    {124, "FlareLayer", 67, false},
    {125, "HaloLayer", 67, false},
    {127, "HaloManager", 3, false},
    {128, "Font", 130, false},
    {129, "PlayerSettings", 6, false},
    {130, "NamedObject", 18, true},
    {131, "GUITexture", 133, false},
    {132, "GUIText", 133, false},
    {133, "GUIElement", 8, true},
    {134, "PhysicMaterial", 130, false},
    {135, "SphereCollider", 56, false},
    {136, "CapsuleCollider", 56, false},
    {137, "SkinnedMeshRenderer", 25, false},
    {138, "FixedJoint", 57, false},
    {140, "RaycastCollider", 56, false},
    {141, "BuildSettings", 6, false},
    {142, "AssetBundle", 130, false},
    {143, "CharacterController", 56, false},
    {144, "CharacterJoint", 57, false},
    {145, "SpringJoint", 57, false},
    {146, "WheelCollider", 56, false},
    {147, "ResourceManager", 6, false},
    {148, "NetworkView", 8, false},
    {149, "NetworkManager", 6, false},
    {150, "PreloadData", 130, false},
    {153, "ConfigurableJoint", 57, false},
    {155, "MasterServerInterface", 6, false},
    {157, "LightmapSettings", 3, false},
    {164, "AudioReverbFilter", 181, false},
    {165, "AudioHighPassFilter", 181, false},
    {166, "AudioChorusFilter", 181, false},
    {167, "AudioReverbZone", 8, false},
    {168, "AudioEchoFilter", 181, false},
    {169, "AudioLowPassFilter", 181, false},
    {170, "AudioDistortionFilter", 181, false},
    {180, "AudioBehaviour", 8, true},
    {181, "AudioFilter", 8, true},
    {182, "WindZone", 8, false},
    {192, "OcclusionArea", 2, false},
    {193, "Tree", 2, false},
};
} // namespace

// Checks both directions: each row must be found in the registry, and then each registered ID
// below GetMaxClassID() must have a row.
TEST(EngineClassTable, ThePlayerRegistersExactlyTheEngineClasses)
{
    // Returns at once when the engine has already been started in this process, so the test works
    // with or without an environment that starts it first. In that case the function passed here
    // is not called again.
    StartEngineForTests(&RegisterPlayerEngineClasses);
    // The IDs seen in the table, kept for the reverse check in the last loop.
    std::set<int32_t> listed;
    for (const ClassRow& row : kClassTable)
    {
        SCOPED_TRACE(row.name);
        listed.insert(row.classID);
        const ClassInfo* info = FindClassInfo(row.classID);
        // An assertion rather than an expectation, since the lines below dereference info. A
        // missing class therefore ends the whole test and the rows after it go unchecked.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->name, row.name);
        // The lookup the other way round: the name has to lead back to the same ID.
        EXPECT_EQ(ClassNameToClassID(row.name), row.classID);
        // A class without a parent counts as -1, which matches the row of Object.
        EXPECT_EQ(info->parent != nullptr ? info->parent->classID : -1, row.parentID);
        EXPECT_EQ(info->isAbstract, row.isAbstract);
        // An abstract class produces nothing.
        if (row.isAbstract)
        {
            // Only abstract rows get here and each must yield null, so a passing run creates no
            // objects that would need destroying.
            EXPECT_EQ(Object::Produce(row.classID, 0, nullptr, kCreateObjectDefault), nullptr);
        }
    }
    // The set drops repeats, so 116 rows with one ID listed twice would give 115 and fail.
    EXPECT_EQ(listed.size(), 116u);
    // Nothing else is registered under an ID of the file format's range.
    for (int32_t classID = 0; classID < GetMaxClassID(); ++classID)
        EXPECT_TRUE(FindClassInfo(classID) == nullptr || listed.count(classID) == 1) << classID;
}
