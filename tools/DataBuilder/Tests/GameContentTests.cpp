// The game's own animation, sound and mesh descriptions build, and hold what the game's
// scripts and scenes ask of them: the fish's six clips driving the parts of a fish, the
// menu's fade with its transition events, and the sounds with their settings.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <set>
#include <string>

#include "Platform/AudioKit/System.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "tools/DataBuilder/Tests/BuiltDataFolder.h"

namespace
{
using Json = nlohmann::json;

// The assets of the game's description files as one description with an empty scene.
std::string GameAssets(std::initializer_list<const char*> files)
{
    Json assets = Json::array();
    for (const char* file : files)
    {
        std::ifstream in(std::string(VORIX_CONTENT_FOLDER) + "/" + file);
        // With no callback and exceptions turned off, a file that is missing or malformed gives a
        // discarded value rather than a throw. The failure is then recorded under the file's name
        // and the loop goes on to the next file.
        const Json description = Json::parse(in, nullptr, false);
        EXPECT_FALSE(description.is_discarded()) << file;
        if (!description.is_discarded())
        {
            // The description is const, so looking up a key cannot add it: each file must have an
            // "assets" entry. Assets keep the order of the files and their order within each.
            for (const Json& asset : description["assets"])
                assets.push_back(asset);
        }
    }
    // Each inner brace list is a pair starting with a string, so the JSON library reads the outer
    // one as an object. The explicit array call keeps the single scene inside a list.
    return Json{{"assets", assets}, {"scenes", Json::array({Json{{"path", "Tank"}, {"gameObjects", Json::array()}}})}}
        .dump();
}

class GameContentTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Chosen before the engine starts, and once for the whole suite, so both tests share one
        // started engine.
        AudioKit::SetDefaultOutput(AudioKit::kOutputNoSoundManual);
        StartEngineForTests(&RegisterPlayerEngineClasses);
    }
};
} // namespace

TEST_F(GameContentTest, FishAndMenuClipsDriveTheirParts)
{
    BuiltDataFolder data;
    std::string error;
    // A failed build ends the test here with the builder's message, since every later check loads
    // an asset from the built folder.
    ASSERT_TRUE(data.Build(GameAssets({"Animations/FishAnimations.json", "Animations/MenuAnimations.json",
                                       "Animations/PropAnimations.json"}),
                           error, VORIX_CONTENT_FOLDER, VORIX_GENERATED_CONTENT))
        << error;
    for (const char* name : {"SwimIdle", "SwimSlow", "SwimMedium", "SwimFast", "BendPositive", "BendNegative"})
    {
        auto* clip = dynamic_pptr_cast<AnimationClip*>(data.LoadSharedAsset(name));
        ASSERT_NE(clip, nullptr) << name;
        // Several curves may name the same path; the set folds them, so a count of 1 means at
        // least one rotation curve drives that part.
        std::set<std::string> paths;
        for (const QuaternionCurve& curve : clip->GetRotationCurves())
            paths.insert(curve.path);
        EXPECT_TRUE(paths.count("Tail") == 1 && paths.count("Body") == 1) << name;
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test: "SwimIdle" gives 0, "BendPositive" gives npos.
        const bool swim = std::string(name).rfind("Swim", 0) == 0;
        EXPECT_EQ(clip->GetWrapMode(), swim ? kWrapModeLoop : kWrapModeClampForever) << name;
        if (swim)
        {
            EXPECT_TRUE(paths.count("FinL") == 1 && paths.count("FinR") == 1 && paths.count("Dorsal") == 1) << name;
        }
        for (QuaternionCurve& curve : clip->GetRotationCurves())
        {
            // Bends are offsets from their first key, which is the fish at rest.
            if (!swim)
            {
                // The w of a unit quaternion is the cosine of half its angle, so 1 means no
                // rotation. The tolerance lets through about half a degree.
                EXPECT_NEAR(curve.curve.GetKey(0).value.w, 1.0f, 1e-5f) << name << " " << curve.path;
            }
            // The tail swings visibly: a quarter into the cycle, or at the end of a bend.
            if (curve.path == "Tail")
            {
                const float time = swim ? clip->GetRange().second * 0.25f : clip->GetRange().second;
                const float degrees = std::fabs(QuaternionToEuler(curve.curve.EvaluateClamp(time)).y) * 180.0f / kPI;
                // The angle may come back just below a full turn, so the shorter way round is
                // measured: 345 degrees counts as 15, as does -15 after the absolute value.
                EXPECT_GT(std::min(degrees, 360.0f - degrees), 10.0f) << name;
            }
        }
    }
    // The menu fades by the main menu's alpha and hands over to the next page by its events;
    // the way out switches the click on, the way in off.
    const std::pair<const char*, const char*> transitions[] = {
        {"MenuIntro", "OnTransitionMidpoint"}, {"MenuOut", "OnTransitionMidpoint"}, {"MenuIn", "OnTransitionEnd"}};
    for (const auto& [name, event] : transitions)
    {
        auto* clip = dynamic_pptr_cast<AnimationClip*>(data.LoadSharedAsset(name));
        ASSERT_NE(clip, nullptr) << name;
        // Fatal, because the next line reads the first curve.
        ASSERT_FALSE(clip->GetFloatCurves().empty()) << name;
        EXPECT_EQ(clip->GetFloatCurves()[0].attribute, "menuAlpha") << name;
        ASSERT_EQ(clip->GetEvents().size(), 1u) << name;
        EXPECT_EQ(clip->GetEvents()[0].functionName, event) << name;
        EXPECT_LE(clip->GetEvents()[0].time, clip->GetRange().second) << name;
    }
    // Here the order of the float curves matters: the alpha is at index 0, checked above, and the
    // click's switch at index 1. The switch must already have its value at time 0.
    for (const auto& [name, enabled] : {std::pair{"MenuOut", 1.0f}, std::pair{"MenuIn", 0.0f}})
    {
        auto* clip = dynamic_pptr_cast<AnimationClip*>(data.LoadSharedAsset(name));
        ASSERT_NE(clip, nullptr) << name;
        ASSERT_EQ(clip->GetFloatCurves().size(), 2u) << name;
        EXPECT_EQ(clip->GetFloatCurves()[1].path, "Menu Click") << name;
        EXPECT_EQ(clip->GetFloatCurves()[1].attribute, "m_Enabled") << name;
        EXPECT_EQ(clip->GetFloatCurves()[1].curve.EvaluateClamp(0.0f), enabled) << name;
    }
}

TEST_F(GameContentTest, SoundsAndMeshesBuild)
{
    BuiltDataFolder data;
    std::string error;
    ASSERT_TRUE(data.Build(GameAssets({"Audio/Audio.json", "Meshes/FishAndProps.json"}), error, VORIX_CONTENT_FOLDER,
                           VORIX_GENERATED_CONTENT))
        << error;
    // The test makes the audio manager itself and puts it in its context slot before waking it and
    // before loading any clip.
    auto* manager =
        static_cast<AudioManager*>(Object::Produce(ClassID::AudioManager, 0, nullptr, kCreateObjectDefault));
    GetManagerContext().m_Managers[ManagerContext::kAudioManager] = manager;
    manager->PostLoadAwake(kAwakeLoadedFromDisk);
    struct Sound
    {
        const char* name;
        bool is3D;
        bool stream;
        // An exclusive upper bound: a clip of exactly this length fails.
        float longestSeconds;
    };
    for (const Sound& s :
         {Sound{"TankMusic", false, true, 30.0f}, Sound{"Touch", false, false, 1.0f}, Sound{"Plop", true, false, 1.0f},
          Sound{"Bubbles", true, false, 1.0f}, Sound{"Click", false, false, 1.0f}, Sound{"Chime", false, false, 1.0f}})
    {
        // The cast gives null for an object of another type, so the check below catches a wrong
        // kind as well as a missing name.
        auto* clip = dynamic_pptr_cast<AudioClip*>(data.LoadSharedAsset(s.name));
        ASSERT_NE(clip, nullptr) << s.name;
        EXPECT_EQ(clip->Is3D(), s.is3D) << s.name;
        EXPECT_EQ(clip->IsStream(), s.stream) << s.name;
        EXPECT_GT(clip->GetLengthSeconds(), 0.05f) << s.name;
        EXPECT_LT(clip->GetLengthSeconds(), s.longestSeconds) << s.name;
    }
    for (const char* name : {"FishBody", "FishTail", "FishFinLeft", "FishFinRight", "FishDorsal", "FoodPellet",
                             "Rock Mesh", "PlantLeaf", "BubbleQuad", "ButtonPlate"})
    {
        auto* mesh = dynamic_pptr_cast<Mesh*>(data.LoadSharedAsset(name));
        ASSERT_NE(mesh, nullptr) << name;
        EXPECT_GT(mesh->GetVertexCount(), 0u) << name;
    }
    DestroyObjectNow(manager);
    // Without this the slot would still point at the destroyed manager for whatever runs later in
    // the same process.
    GetManagerContext().m_Managers[ManagerContext::kAudioManager] = nullptr;
}
