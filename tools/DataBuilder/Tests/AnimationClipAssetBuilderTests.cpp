// Animation clips made by the data builder and loaded back from the written shared assets:
// curve values at chosen times, the bindings the player makes of them, an event firing on a
// playing animation component, and the description's mistakes refused by field.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationScriptHooks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "Runtime/Mono/MonoScript.h"
#include "tools/DataBuilder/Tests/BuiltDataFolder.h"

namespace
{
// Records the events that reach script components, in place of the script runtime.
class RecordingEvents
{
public:
    // The hooks in place are copied before this object's are installed; the other way round, the
    // destructor would put back hooks that point to a recorder already gone.
    RecordingEvents()
    {
        m_Previous = GetAnimationScriptHooks();
        InstallAnimationScriptHooks(*this);
    }
    ~RecordingEvents() { GetAnimationScriptHooks() = m_Previous; }
    RecordingEvents(const RecordingEvents&) = delete;
    RecordingEvents& operator=(const RecordingEvents&) = delete;

    // Keeps a copy of the event, so the tests can look at it after the call has returned.
    void CallAnimationEvent(Component&, AnimationEvent& event) { received.push_back(event); }
    void ReleaseStateWrapper(uint32_t) {}
    // The remaining hooks answer that there is nothing, as no managed script stands behind the
    // components of these tests.
    Component* FindScriptComponent(GameObject&, Object*) { return nullptr; }
    bool GetScriptInstanceMemory(Component&, const void*&, size_t&) { return false; }

    std::vector<AnimationEvent> received;

private:
    AnimationScriptHooks m_Previous;
};

class AnimationClipAssetBuilderTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, since the tests make and load engine objects.
    static void SetUpTestSuite() { StartEngineForTests(&RegisterPlayerEngineClasses); }

    // A description of the assets before the clip and the clip, with one empty scene.
    static std::string Description(const std::string& clipKeys, const std::string& assetsBefore = "")
    {
        // The clip's keys are spliced in bare, after its name and class. Assets put before it must
        // bring their own trailing comma, as kScriptAsset does, or the text is no longer valid
        // JSON.
        return R"({"assets": [)" + assetsBefore + R"({"name": "Swim", "class": "AnimationClip", )" + clipKeys +
               R"(}], "scenes": [{"path": "Tank", "gameObjects": []}]})";
    }
};

// The clip refers to the asset name, MenuScript, while the loaded script answers the class name,
// MainMenu; the two differ so that a test can tell them apart.
const char* const kScriptAsset =
    R"({"name": "MenuScript", "class": "MonoScript",
        "fields": {"m_ClassName": "MainMenu", "m_AssemblyName": "Assembly-CSharp.dll"}},)";

// Covers each kind of slope: none named for the tail, linear, constant, and given per key with in
// and out. The fin's position comes as three separate components, and the events stand out of time
// order on purpose, because the tests expect them joined and sorted.
const char* const kSwimClip = R"(
    "wrapMode": "loop", "sampleRate": 30,
    "curves": [
        {"path": "Tail", "property": "localEulerAngles", "keys": [[0, [0, 0, 0]], [0.25, [0, 30, 0]],
                                                                  [0.5, [0, 0, 0]], [0.75, [0, -30, 0]],
                                                                  [1, [0, 0, 0]]]},
        {"path": "Body/FinL", "property": "localPosition.x", "tangents": "linear", "keys": [[0, 1], [1, 3]]},
        {"path": "Body/FinL", "property": "localPosition.y", "keys": [[0, 2], [1, 2]]},
        {"path": "Body/FinL", "property": "localPosition.z",
         "keys": [{"time": 0, "value": 0, "in": 0, "out": 4}, {"time": 1, "value": 0, "in": -4, "out": 0}]},
        {"path": "Body", "component": "Material", "property": "_Color.a", "tangents": "constant",
         "keys": [[0, 1], [0.5, 0.25]]},
        {"path": "", "script": "MenuScript", "property": "menuAlpha", "keys": [[0, 0], [1, 1]]}
    ],
    "events": [{"time": 0.4, "function": "Flap", "string": "left", "float": 1.5, "int": 3, "object": "MenuScript"},
               {"time": 0.1, "function": "Begin"}])";

// The turn about y in degrees, between -180 and 180.
float Angle(const Quaternionf& rotation)
{
    // Brings an angle above 180 back below zero: 330 becomes -30, the form in which the clip's
    // keys are written.
    const float degrees = QuaternionToEuler(rotation).y * 180.0f / kPI;
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}
} // namespace

TEST_F(AnimationClipAssetBuilderTest, CurvesComeBackWithTheirValuesTargetsAndWrapping)
{
    BuiltDataFolder data;
    std::string error;
    ASSERT_TRUE(data.Build(Description(kSwimClip, kScriptAsset), error)) << error;
    // The cast gives null when the asset is missing or of another class, so the assertion after it
    // covers both.
    auto* clip = dynamic_pptr_cast<AnimationClip*>(data.LoadSharedAsset("Swim"));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetWrapMode(), kWrapModeLoop);
    EXPECT_FLOAT_EQ(clip->GetSampleRate(), 30.0f);

    // The tail's Euler angles became one rotation curve that swings through them smoothly.
    ASSERT_EQ(clip->GetRotationCurves().size(), 1u);
    QuaternionCurve& tail = clip->GetRotationCurves()[0];
    EXPECT_EQ(tail.path, "Tail");
    struct Sample
    {
        float time;
        float degrees;
    };
    // These times lie on keys, so the values must match the description; the small tolerance
    // allows for the way from Euler angles to a quaternion and back.
    for (const Sample& s : {Sample{0.0f, 0.0f}, Sample{0.25f, 30.0f}, Sample{0.75f, -30.0f}, Sample{1.0f, 0.0f}})
        EXPECT_NEAR(Angle(tail.curve.EvaluateClamp(s.time)), s.degrees, 0.05f) << s.time;
    // Between keys the swing is smooth (above the straight line from 0 to 30 degrees) and
    // the seam of the loop has no kink: the slopes at both ends agree.
    EXPECT_GT(Angle(tail.curve.EvaluateClamp(0.125f)), 16.0f);
    // The straight line gives 15 degrees here. With a slope of 120 degrees per second at time 0
    // and none at 0.25, a cubic gives about 15 + 0.25 * 120 / 8 = 18.75, well inside the bounds of
    // 16 and 24.
    EXPECT_LT(Angle(tail.curve.EvaluateClamp(0.125f)), 24.0f);
    const auto& keys = tail.curve.GetKeys();
    // The tail turns about y only, so the y part of the quaternion carries the swing and is the
    // slope worth comparing.
    EXPECT_NEAR(keys.front().outSlope.y, keys.back().inSlope.y, 1e-3f);

    // The three entries for the fin's x, y and z must come back as one curve of vectors, not
    // three.
    ASSERT_EQ(clip->GetPositionCurves().size(), 1u);
    Vector3Curve& fin = clip->GetPositionCurves()[0];
    EXPECT_EQ(fin.path, "Body/FinL");
    // Halfway between its keys x runs linearly from 1 to 3 and gives 2, and y stays at 2. For z,
    // both values are 0 and the slopes alone lift the cubic: 1 s * (4 + 4) / 8 = 1.
    const Vector3f middle = fin.curve.EvaluateClamp(0.5f);
    EXPECT_NEAR(middle.x, 2.0f, 1e-4f);
    EXPECT_NEAR(middle.y, 2.0f, 1e-4f);
    // Given slopes: rises with slope 4 and comes back with -4, so it is 1 in the middle.
    EXPECT_NEAR(middle.z, 1.0f, 1e-4f);

    // Only the material and script curves remain as float curves, in the order the description
    // lists them.
    ASSERT_EQ(clip->GetFloatCurves().size(), 2u);
    FloatCurve& alpha = clip->GetFloatCurves()[0];
    EXPECT_EQ(alpha.classID, ClassID::Material);
    EXPECT_EQ(alpha.path, "Body");
    EXPECT_EQ(alpha.attribute, "_Color.a");
    // Stepped: holds 1 until the next key.
    EXPECT_FLOAT_EQ(alpha.curve.EvaluateClamp(0.49f), 1.0f);
    // The step falls exactly on the key: at 0.5 the new value already holds.
    EXPECT_FLOAT_EQ(alpha.curve.EvaluateClamp(0.5f), 0.25f);
    FloatCurve& menuAlpha = clip->GetFloatCurves()[1];
    // A curve given by script is bound to the general script component class; the reference
    // checked below tells which script is meant.
    EXPECT_EQ(menuAlpha.classID, ClassID::MonoBehaviour);
    EXPECT_EQ(menuAlpha.attribute, "menuAlpha");
    auto* script = dynamic_pptr_cast<MonoScript*>(InstanceIDToObject(menuAlpha.script.GetInstanceID()));
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetClassName(), "MainMenu");
    // Loop wrapping: 1.25 s is 0.25 s.
    EXPECT_NEAR(menuAlpha.curve.Evaluate(1.25f), 0.25f, 1e-4f);

    // Events come back in time order with every argument.
    ASSERT_EQ(clip->GetEvents().size(), 2u);
    // The description lists Flap at 0.4 before Begin at 0.1, so finding Begin first shows that the
    // events were sorted.
    EXPECT_EQ(clip->GetEvents()[0].functionName, "Begin");
    const AnimationEvent& flap = clip->GetEvents()[1];
    EXPECT_FLOAT_EQ(flap.time, 0.4f);
    EXPECT_EQ(flap.functionName, "Flap");
    EXPECT_EQ(flap.data, "left");
    EXPECT_FLOAT_EQ(flap.floatParameter, 1.5f);
    EXPECT_EQ(flap.intParameter, 3);
    // The event and the curve name the same asset, so both must resolve to one loaded object.
    EXPECT_EQ(flap.objectReferenceParameter.GetInstanceID(), script->GetInstanceID());
}

TEST_F(AnimationClipAssetBuilderTest, APlayingAnimationMovesTheChildAndFiresTheEvent)
{
    BuiltDataFolder data;
    std::string error;
    ASSERT_TRUE(data.Build(Description(kSwimClip, kScriptAsset), error)) << error;
    auto* clip = dynamic_pptr_cast<AnimationClip*>(data.LoadSharedAsset("Swim"));
    ASSERT_NE(clip, nullptr);

    SetWorldPlaying(true);
    // Both names are references to the context's own slots, so assigning to them installs the
    // managers and clearing them at the end removes them.
    GameManager*& timeSlot = GetManagerContext().m_Managers[ManagerContext::kTimeManager];
    GameManager*& animationSlot = GetManagerContext().m_Managers[ManagerContext::kAnimationManager];
    timeSlot = static_cast<GameManager*>(Object::Produce(ClassID::TimeManager, 0, nullptr, kCreateObjectDefault));
    animationSlot =
        static_cast<GameManager*>(Object::Produce(ClassID::AnimationManager, 0, nullptr, kCreateObjectDefault));
    // The clock stands at 0 when the clip starts, so the frame times below are also times within
    // the clip.
    GetTimeManager().MoveFrameClockTo(0.0);
    {
        // Lives in an inner block so that the earlier hooks are back before the managers are
        // destroyed, and the fish is gone before either.
        RecordingEvents events;
        GameObject& fish = *CreateGameObject("Fish", {"Transform"});
        // A script component without a script: the recorder stands in for the script runtime.
        fish.AddComponentInternal(
            static_cast<Component*>(Object::Produce(ClassID::MonoBehaviour, 0, nullptr, kCreateObjectDefault)));
        // The name must equal the curve's path, Tail, which is looked up from the object holding
        // the animation. The clip's other paths have no object here.
        GameObject& tail = *CreateGameObject("Tail", {"Transform"});
        tail.QueryComponent<Transform>()->SetParent(fish.QueryComponent<Transform>(), false);
        auto& animation = *static_cast<Animation*>(CreateAndAddComponent(fish, ClassID::Animation, nullptr, nullptr));
        animation.SetClips({PPtr<AnimationClip>(clip)});
        ASSERT_TRUE(animation.Play("Swim", Animation::kStopSameLayer));
        // The frames are placed around the events: Begin at 0.1 falls between 0.05 and 0.15, Flap
        // at 0.4 between 0.35 and 0.45. The frame at 0.25 lands on the key of 30 degrees.
        for (double time : {0.05, 0.15, 0.25, 0.35, 0.45})
        {
            // The clock moves first, because the update samples the clip at the frame's time.
            GetTimeManager().MoveFrameClockTo(time);
            GetAnimationManager().Update();
            // Comparing doubles exactly works here, as time is a copy of the same literal.
            if (time == 0.25)
            {
                EXPECT_NEAR(Angle(tail.QueryComponent<Transform>()->GetLocalRotation()), 30.0f, 0.1f);
            }
        }
        // Five updates but only two events: each fires in the one frame that passes its time, and
        // the clip ends its last frame at 0.45, before the loop could bring them round again.
        ASSERT_EQ(events.received.size(), 2u);
        EXPECT_EQ(events.received[0].functionName, "Begin");
        EXPECT_EQ(events.received[1].functionName, "Flap");
        EXPECT_EQ(events.received[1].data, "left");
        DestroyObjectNow(&fish);
    }
    DestroyObjectNow(animationSlot);
    DestroyObjectNow(timeSlot);
    // Clears the context's slots through the references, so later tests do not find pointers to
    // destroyed managers.
    animationSlot = timeSlot = nullptr;
}

TEST_F(AnimationClipAssetBuilderTest, DescriptionMistakesNameTheirField)
{
    // Holds the keys given to the clip and the part of the message expected for them.
    struct Case
    {
        const char* clip;
        const char* error;
    };
    // The messages count from zero: curves[0].keys[1] is the second key of the first curve. Two
    // keys at time 0 are refused because times must rise strictly, and a lone localPosition.x
    // because a position curve needs all three components. No script asset is put in front here,
    // so the names Nobody and Nothing cannot be found.
    const Case cases[] = {
        {R"("wrapMode": "spin")", "field wrapMode: \"spin\" is not default, once, loop, pingpong or clampforever"},
        {R"("sampleRate": 0)", "field sampleRate: is not a number above 0"},
        {R"("curves": [{"path": 3, "property": "localPosition.x", "keys": [[0, 1]]}])",
         "field curves[0].path: is not a text"},
        {R"("curves": [{"property": "localSpin.x", "keys": [[0, 1]]}])",
         "field curves[0].property: localSpin.x is not localPosition, localScale, localEulerAngles or localRotation "
         "with an optional component; other targets need a component or a script"},
        {R"("curves": [{"property": "localPosition.x", "keys": [[0, 1]]}])",
         "field curves[0].property: the curve of \"\" needs its y component as well"},
        {R"("curves": [{"property": "localScale", "keys": [[0, [1, 1]]]}])",
         "field curves[0].keys[0].value: is not 3 numbers"},
        {R"("curves": [{"property": "localScale", "keys": [[0, [1, 1, 1]], [0, [2, 2, 2]]]}])",
         "field curves[0].keys[1].time: keys must follow each other in time"},
        {R"("curves": [{"property": "localScale", "keys": []}])", "field curves[0].keys: is not a list of keys"},
        {R"("curves": [{"property": "localScale", "tangents": "wavy", "keys": [[0, [1, 1, 1]]]}])",
         "field curves[0].tangents: is not smooth, linear or constant"},
        {R"("curves": [{"component": "Material", "property": "_Color.q", "keys": [[0, 1]]}])",
         "field curves[0].property: _Color.q is not a material property (name, [index].name, or name with .x .y .z "
         ".w .r .g .b .a, .offset.x/y, .scale.x/y or .rotation)"},
        {R"("curves": [{"component": "Light", "property": "m_Brightness", "keys": [[0, 1]]}])",
         "field curves[0].property: m_Brightness is not a float or bool field of Light"},
        {R"("curves": [{"component": "Mesh", "property": "m_Speed", "keys": [[0, 1]]}])",
         "field curves[0].component: \"Mesh\" is not Material or an engine component class (script fields take "
         "\"script\")"},
        {R"("curves": [{"script": "Nobody", "property": "speed", "keys": [[0, 1]]}])",
         "field curves[0].script: \"Nobody\" is not a script asset of the description"},
        {R"("events": [{"time": 1}])", "field events[0].function: is not a text"},
        {R"("events": [{"time": 1, "function": "Go", "int": 1.5}])", "field events[0].int: is not a whole number"},
        {R"("events": [{"time": 1, "function": "Go", "object": "Nothing"}])",
         "field events[0].object: Nothing is not an asset of the description"},
    };
    for (const Case& c : cases)
    {
        // Each case gets its own folder and an empty error text, so no message can carry over from
        // the case before.
        BuiltDataFolder data;
        std::string error;
        EXPECT_FALSE(data.Build(Description(c.clip), error)) << c.clip;
        // The builder may put the content file and the asset in front.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}
