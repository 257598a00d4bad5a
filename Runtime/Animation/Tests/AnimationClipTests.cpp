// Animation clips: curves assigned by property, the time range, events, cropping, the change
// notification of playing states, and the serialized form with compressed rotations.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Uses one slope for both sides of the key, so the curve has no kink there; the default of 0 makes
// it flat at the key.
Keyframe Key(float time, float value, float slope = 0.0f)
{
    Keyframe key(time, value);
    key.inSlope = key.outSlope = slope;
    return key;
}

// Hands the keys over as they are given. The tests list them in order of time.
AnimationCurve MakeCurve(const std::vector<Keyframe>& keys)
{
    AnimationCurve curve;
    curve.SetKeys(keys.data(), static_cast<int>(keys.size()));
    return curve;
}

// Fills in just the time and the function name. A test that needs other fields sets them on the
// returned event before adding it to a clip.
AnimationEvent Event(float time, const char* name)
{
    AnimationEvent event;
    event.time = time;
    event.functionName = name;
    return event;
}

// Clips come from Object::Produce and are ended through DestroyObjectNow, not a plain delete.
// Resetting the pointer is therefore a real destruction, which one test below uses to watch the
// states react.
struct ClipDeleter
{
    void operator()(AnimationClip* clip) const { DestroyObjectNow(clip); }
};
using ClipPtr = std::unique_ptr<AnimationClip, ClipDeleter>;

ClipPtr NewClip(const char* name = "Swim")
{
    // The cast is valid because the class ID passed in asks for an AnimationClip.
    ClipPtr clip(
        static_cast<AnimationClip*>(Object::Produce(ClassID::AnimationClip, 0, nullptr, kCreateObjectDefault)));
    clip->SetName(name);
    return clip;
}

// A state playing the clip, so that change notifications can be seen in its dirty mask.
class ClipUser
{
public:
    explicit ClipUser(AnimationClip& clip)
    {
        state.Init("user", &clip, 0.0, kWrapModeDefault, false);
        // Forgets what Init itself marked, so that only later changes to the clip are reported.
        state.ClearDirtyMask();
    }
    // Reads and clears in one go: each call reports the changes since the previous one, and a
    // second call without a change in between returns false.
    bool WasNotified()
    {
        const bool notified = (state.GetDirtyMask() & AnimationState::kRebindCurves) != 0;
        state.ClearDirtyMask();
        return notified;
    }
    // Public so that tests can read its flags as well. The tests declare the user after the clip,
    // so this state is destroyed before the clip it plays.
    AnimationState state;
};

const int32_t kTransform = ClassID::Transform;
} // namespace

// The range runs from the earliest to the latest time among keys and events. A clip with neither
// reports 0 to 1.
TEST(AnimationClipTests, RangeCoversCurvesAndEventsAndDefaultsToOneSecond)
{
    ClipPtr clip = NewClip();
    EXPECT_EQ(clip->GetRange(), (std::pair<float, float>(0.0f, 1.0f)));

    const AnimationCurve curve = MakeCurve({Key(0.5f, 0), Key(2.0f, 1)});
    clip->SetCurve("", kTransform, ScriptReference(), "m_LocalPosition.x", &curve);
    // The start follows the first key at 0.5 and is not pulled back to 0.
    EXPECT_EQ(clip->GetRange(), (std::pair<float, float>(0.5f, 2.0f)));
    clip->AddEvent(Event(3.0f, "Late"));
    clip->AddEvent(Event(0.25f, "Early"));
    // The events lie outside the curve on both sides, so each of them moves one end of the range.
    EXPECT_EQ(clip->GetRange(), (std::pair<float, float>(0.25f, 3.0f)));

    // The wrap mode is stored without telling the playing states.
    ClipUser user(*clip);
    clip->SetWrapMode(kWrapModeLoop);
    EXPECT_FALSE(user.WasNotified());
    EXPECT_EQ(clip->GetRange().second, 3.0f);
}

// One component is assigned at a time, but position, rotation and scale are stored as whole
// curves. The first component creates the record for its path, and the others read zero until they
// are assigned.
TEST(AnimationClipTests, SetCurveBuildsTransformCurvesComponentByComponent)
{
    ClipPtr clip = NewClip();
    ClipUser user(*clip);
    const AnimationCurve y = MakeCurve({Key(0, 1), Key(1, 2)});
    // The name without the m_ prefix leads to the same curve as the serialized name.
    clip->SetCurve("Body", kTransform, ScriptReference(), "localPosition.y", &y);
    ASSERT_EQ(clip->GetPositionCurves().size(), 1u);
    // Refers to the record inside the clip, so it is read before the second path adds a record to
    // the same list.
    const AnimationCurveVec3& position = clip->GetPositionCurves()[0].curve;
    ASSERT_EQ(position.GetKeyCount(), 2);
    EXPECT_EQ(position.GetKey(1).value.x, 0.0f);
    EXPECT_EQ(position.GetKey(1).value.y, 2.0f);
    EXPECT_EQ(position.GetKey(1).value.z, 0.0f);
    // Asked here, before the next assignments, so that the notice is known to come from this one
    // curve.
    EXPECT_TRUE(user.WasNotified());
    EXPECT_TRUE(clip->IsDirty());

    clip->SetCurve("Body", kTransform, ScriptReference(), "m_LocalRotation.w", &y);
    clip->SetCurve("Body", kTransform, ScriptReference(), "m_LocalScale.z", &y);
    ASSERT_EQ(clip->GetRotationCurves().size(), 1u);
    EXPECT_EQ(clip->GetRotationCurves()[0].curve.GetKey(1).value.w, 2.0f);
    EXPECT_EQ(clip->GetScaleCurves()[0].curve.GetKey(1).value.z, 2.0f);
    // Another path gets its own record.
    clip->SetCurve("Body/Tail", kTransform, ScriptReference(), "m_LocalPosition.x", &y);
    // The path is part of the match, so the child's curve does not merge into its parent's.
    EXPECT_EQ(clip->GetPositionCurves().size(), 2u);
}

// Each refused call must log its message once. The second half covers removals that are allowed
// and must stay silent.
TEST(AnimationClipTests, SetCurveRefusals)
{
    ClipPtr clip = NewClip();
    const AnimationCurve curve = MakeCurve({Key(0, 1), Key(1, 2)});
    // Gives the refused removal of a single scale component something to leave in place. It is set
    // before the user exists, so it does not count as a notice.
    clip->SetCurve("", kTransform, ScriptReference(), "m_LocalScale.x", &curve);
    ClipUser user(*clip);
    struct Case
    {
        int32_t classID;
        const char* property;
        // False passes a null curve, which asks for removal.
        bool withCurve;
        const char* message;
        // An unknown Transform property given with a curve still notifies the playing states
        // although it is refused; the other refusals return without telling them.
        bool notified;
    };
    // The messages repeat the property as the caller spelled it, but name the whole curve in its
    // m_ form, as the localRotation.y row shows.
    const Case cases[] = {
        {-1, "m_Color.r", true, "Can't assign curve because the type does not inherit from Component.", false},
        {kTransform, "m_LocalPosition.q", true,
         "Can't assign curve because m_LocalPosition.q is not a valid Transform "
         "property.",
         true},
        {kTransform, "m_LocalScale.x", false,
         "Can't remove individual scale animation curve m_LocalScale.x you must "
         "remove the entire animation curve with m_LocalScale.",
         false},
        {kTransform, "localRotation.y", false,
         "Can't remove individual animation rotation curve localRotation.y you "
         "must remove the entire animation curve with m_LocalRotation.",
         false},
        {kTransform, "m_LocalPosition.x", false,
         "Can't remove individual position animation curve "
         "m_LocalPosition.x you must remove the entire animation curve with "
         "m_LocalPosition.",
         false},
    };
    for (const Case& c : cases)
    {
        // A fresh recorder for each case, so a message from an earlier row cannot satisfy the
        // count.
        TestLogRecorder log;
        clip->SetCurve("", c.classID, ScriptReference(), c.property, c.withCurve ? &curve : nullptr);
        EXPECT_EQ(log.CountContaining(c.message), 1u) << c.property;
        EXPECT_EQ(user.WasNotified(), c.notified) << c.property;
    }
    // The scale curve from the start has survived the refused removals.
    EXPECT_EQ(clip->GetScaleCurves().size(), 1u);

    // Removing what is not there does nothing; the whole name removes the whole curve.
    TestLogRecorder log;
    clip->SetCurve("Elsewhere", kTransform, ScriptReference(), "m_LocalScale", nullptr);
    // No record matched the path, so nothing changed and the states are not told to rebind.
    EXPECT_FALSE(user.WasNotified());
    clip->SetCurve("", kTransform, ScriptReference(), "localScale", nullptr);
    EXPECT_TRUE(clip->GetScaleCurves().empty());
    EXPECT_TRUE(user.WasNotified());
    EXPECT_TRUE(log.GetMessages().empty());
}

// A float curve is identified by class, path, attribute and script together. Assigning with all
// four equal replaces the curve in its record; a difference in one of them adds a new record.
TEST(AnimationClipTests, FloatCurvesAreMatchedByClassPathAttributeAndScript)
{
    ClipPtr clip = NewClip();
    const AnimationCurve first = MakeCurve({Key(0, 1), Key(1, 2)});
    const AnimationCurve second = MakeCurve({Key(0, 5), Key(2, 6)});
    // The ID does not have to belong to an existing object, as the reference is compared by ID
    // alone.
    const ScriptReference script = ScriptReference::FromInstanceID(-40);
    clip->SetCurve("Body", ClassID::MonoBehaviour, script, "speed", &first);
    // Differs from the first record in the script alone, which is enough to make it a second one.
    clip->SetCurve("Body", ClassID::MonoBehaviour, ScriptReference(), "speed", &first);
    // Transform properties other than rotation, position and scale are float curves too.
    clip->SetCurve("Body", kTransform, ScriptReference(), "m_Other", &first);
    ASSERT_EQ(clip->GetFloatCurves().size(), 3u);
    clip->SetCurve("Body", ClassID::MonoBehaviour, script, "speed", &second);
    ASSERT_EQ(clip->GetFloatCurves().size(), 3u);
    const FloatCurve& record = clip->GetFloatCurves()[0];
    // The second curve ends at 2 and the first at 1, so this shows that the keys were replaced
    // without moving the record from index 0.
    EXPECT_EQ(record.curve.GetKey(1).time, 2.0f);
    EXPECT_EQ(record.classID, ClassID::MonoBehaviour);
    EXPECT_EQ(record.attribute, "speed");
    EXPECT_EQ(record.script.GetInstanceID(), -40);

    clip->SetCurve("Body", ClassID::MonoBehaviour, script, "speed", nullptr);
    ASSERT_EQ(clip->GetFloatCurves().size(), 2u);
    // The remaining records keep their order: the one without a script has moved up from index 1.
    EXPECT_EQ(clip->GetFloatCurves()[0].script.GetInstanceID(), 0);
    clip->ClearCurves();
    EXPECT_TRUE(clip->GetFloatCurves().empty());
}

// An added event goes in front of those with the same time. Here c arrives after a, both at 0.5,
// and ends up before it, while b at 0.2 leads.
TEST(AnimationClipTests, EventsStaySortedWithLaterAdditionsFirstAmongEqualTimes)
{
    ClipPtr clip = NewClip();
    ClipUser user(*clip);
    clip->AddEvent(Event(0.5f, "a"));
    clip->AddEvent(Event(0.2f, "b"));
    clip->AddEvent(Event(0.5f, "c"));
    std::vector<std::string> names;
    for (const AnimationEvent& event : clip->GetEvents())
        names.push_back(event.functionName);
    EXPECT_EQ(names, (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_TRUE(user.WasNotified());
    // The clip had no events when the state was set up, so the flag must have come with the
    // notice.
    EXPECT_TRUE(user.state.GetFlags() & AnimationState::kClipHasEvents);
    // Clearing curves leaves the events.
    clip->ClearCurves();
    EXPECT_EQ(clip->GetEvents().size(), 3u);
}

// At 10 frames a second, frames 10 to 20 are the seconds 1 to 2. Cropping moves that span to start
// at 0, and the loop option appends one more frame that repeats the start.
TEST(AnimationClipTests, ClipAnimationCropsEveryCurveAndDropsEmptyOnes)
{
    ClipPtr clip = NewClip();
    clip->SetSampleRate(10.0f);
    // The slope of 10 equals 30 / 3, so the ramp is a straight line and its value at any time in
    // its range is ten times that time.
    const AnimationCurve ramp = MakeCurve({Key(0, 0, 10), Key(3, 30, 10)});
    const AnimationCurve early = MakeCurve({Key(0, 0), Key(0.5f, 1)});
    clip->SetCurve("", kTransform, ScriptReference(), "m_LocalPosition.x", &ramp);
    clip->SetCurve("", kTransform, ScriptReference(), "m_LocalRotation.w", &ramp);
    clip->SetCurve("", ClassID::MonoBehaviour, ScriptReference(), "late", &early);
    // Index 0 is the late curve, the only float curve so far. Looping would repeat it into the
    // cropped span, but it is dropped all the same because its keys end at 0.5.
    clip->GetFloatCurves()[0].curve.SetPostInfinity(kWrapModeLoop);
    clip->SetCurve("", ClassID::MonoBehaviour, ScriptReference(), "kept", &ramp);

    // The frames are given in either order.
    clip->ClipAnimation(20, 10, true);
    // The early curve lies before frame 10: nothing of it is left.
    ASSERT_EQ(clip->GetFloatCurves().size(), 1u);
    // The kept curve was added second and has moved to the front now that the other is gone.
    EXPECT_EQ(clip->GetFloatCurves()[0].attribute, "kept");
    const AnimationCurveVec3& position = clip->GetPositionCurves()[0].curve;
    // Frames 10 to 20 and the loop key at frame 11 of the cropped range.
    ASSERT_EQ(position.GetKeyCount(), 3);
    // The key at second 2 lands at 2 - 1 = 1.
    EXPECT_NEAR(position.GetKey(1).time, 1.0f, 1e-5f);
    // The loop key follows one frame later, a tenth of a second at this rate.
    EXPECT_NEAR(position.GetKey(2).time, 1.1f, 1e-5f);
    // Ending on the value it began with lets the cropped clip repeat without a jump.
    EXPECT_NEAR(position.GetKey(2).value.x, position.GetKey(0).value.x, 1e-5f);
    EXPECT_EQ(position.GetPostInfinity(), kWrapModeClampForever);
    EXPECT_EQ(clip->GetRotationCurves()[0].curve.GetKeyCount(), 3);
}

// A state may outlive its clip. The destruction has to clear the state's pointer and its event
// flag, and mark its curves for rebinding, or the state would go on using a clip that is gone.
TEST(AnimationClipTests, DestroyedClipLeavesItsStatesWithoutAClip)
{
    ClipPtr clip = NewClip();
    // Without an event the flag would be clear from the start and the check for it below would
    // prove nothing.
    clip->AddEvent(Event(0.1f, "e"));
    AnimationState state;
    state.Init("Swim", clip.get(), 0.0, kWrapModeLoop, false);
    ASSERT_EQ(state.GetClip(), clip.get());
    clip.reset();
    EXPECT_EQ(state.GetClip(), nullptr);
    EXPECT_FALSE(state.GetFlags() & AnimationState::kClipHasEvents);
    EXPECT_TRUE(state.GetDirtyMask() & AnimationState::kRebindCurves);
}

// Fixes the exact bytes of an empty clip and the field order of its type tree, so that an
// accidental change to the serialized form is noticed.
TEST(AnimationClipTests, EmptyClipLayout)
{
    ClipPtr clip = NewClip("ab");
    const std::vector<uint8_t> bytes = WriteFields(*clip);
    // Name (length and two bytes, padded), flag and padding, five empty lists, rate, wrap
    // mode, the empty event list.
    ASSERT_EQ(bytes.size(), 8u + 4 + 5 * 4 + 4 + 4 + 4);
    const int32_t zero = 0;
    // The name takes bytes 0 to 7 and the flag 8 to 11, so the five list lengths begin at 12. The
    // rate at 32 and the wrap mode at 36 come before the event list at 40.
    for (size_t offset : {12u, 16u, 20u, 24u, 28u, 40u})
        EXPECT_EQ(std::memcmp(bytes.data() + offset, &zero, 4), 0) << offset;
    float rate = 0;
    std::memcpy(&rate, bytes.data() + 32, 4);
    EXPECT_EQ(rate, 60.0f);

    TypeTree tree = FieldTree(*clip);
    EXPECT_EQ(tree.m_Version, 3);
    // The order here is the order of the bytes checked above, with the compressed rotations as a
    // list of their own beside the plain ones.
    EXPECT_EQ(ChildrenOf(tree),
              (std::vector<std::string>{"m_Name:string:1", "m_Compressed:bool:16", "m_RotationCurves:vector:1",
                                        "m_CompressedRotationCurves:vector:1", "m_PositionCurves:vector:1",
                                        "m_ScaleCurves:vector:1", "m_FloatCurves:vector:1", "m_SampleRate:float:0",
                                        "m_WrapMode:int:0", "m_Events:vector:1"}));
    // The script's type name comes from the class string of the reference's target type.
    EXPECT_EQ(ChildrenOf(NodeAt(tree, "m_FloatCurves.Array.data")),
              (std::vector<std::string>{"curve:AnimationCurve:1", "attribute:string:1", "path:string:1",
                                        "classID:int:1", "script:PPtr<MonoScript>:1"}));
    EXPECT_EQ(NodeAt(tree, "m_Events.Array.data.objectReferenceParameter").m_Type, "PPtr<Object>");
}

// Runs once with plain and once with compressed rotations. Plain clips must come back bit for bit;
// compressed ones lose some precision in the times and values of their rotation keys and nowhere
// else.
TEST(AnimationClipTests, ClipsRoundTripThroughTheTransferScheme)
{
    for (bool compressed : {false, true})
    {
        ClipPtr clip = NewClip();
        // Unit rotations about x: the packed form stores unit quaternions.
        const AnimationCurve x = MakeCurve({Key(0, 0, 0.5f), Key(0.375f, 0.6f, -0.5f), Key(1.0f, 0.8f)});
        // Together with x each key has unit length: 0 and 1, 0.6 and 0.8, 0.8 and 0.6.
        const AnimationCurve w = MakeCurve({Key(0, 1, 0.5f), Key(0.375f, 0.8f, -0.5f), Key(1.0f, 0.6f)});
        const AnimationCurve& curve = x;
        clip->SetCurve("Fin", kTransform, ScriptReference(), "m_LocalRotation.x", &x);
        clip->SetCurve("Fin", kTransform, ScriptReference(), "m_LocalRotation.w", &w);
        clip->SetCurve("Fin", kTransform, ScriptReference(), "m_LocalPosition.y", &x);
        clip->SetCurve("Fin", kTransform, ScriptReference(), "m_LocalScale.x", &w);
        clip->SetCurve("Fin", ClassID::MonoBehaviour, ScriptReference::FromInstanceID(12), "wiggle", &curve);
        // Set on the rotation because the compressed form has to carry it too; it is checked after
        // reading.
        clip->GetRotationCurves()[0].curve.SetPostInfinity(kWrapModeLoop);
        AnimationEvent event = Event(0.5f, "Splash");
        event.data = "big";
        event.intParameter = 3;
        clip->AddEvent(event);
        clip->SetWrapMode(kWrapModePingPong);
        clip->SetSampleRate(30.0f);
        clip->SetCompressed(compressed);

        const std::vector<uint8_t> bytes = WriteFields(*clip);
        // Starts under another name, so finding the original name afterwards shows that it was
        // read.
        ClipPtr read = NewClip("other");
        ASSERT_TRUE(ReadFields(*read, bytes));
        EXPECT_STREQ(read->GetName(), "Swim");
        EXPECT_EQ(read->GetCompressed(), compressed);
        EXPECT_EQ(read->GetSampleRate(), 30.0f);
        EXPECT_EQ(read->GetWrapMode(), kWrapModePingPong);
        // Everything but the rotations comes back exactly; the write of the copy is the same.
        ASSERT_EQ(read->GetFloatCurves().size(), 1u);
        EXPECT_EQ(read->GetFloatCurves()[0].script.GetInstanceID(), 12);
        // Compares the raw bytes of all three keys, which covers the slopes as well as times and
        // values.
        EXPECT_EQ(std::memcmp(read->GetPositionCurves()[0].curve.GetKeys().data(),
                              clip->GetPositionCurves()[0].curve.GetKeys().data(), 3 * sizeof(KeyframeTpl<Vector3f>)),
                  0);
        ASSERT_EQ(read->GetEvents().size(), 1u);
        EXPECT_EQ(read->GetEvents()[0].data, "big");
        EXPECT_EQ(read->GetEvents()[0].intParameter, 3);

        ASSERT_EQ(read->GetRotationCurves().size(), 1u);
        const QuaternionCurve& rotation = read->GetRotationCurves()[0];
        EXPECT_EQ(rotation.path, "Fin");
        EXPECT_EQ(rotation.curve.GetPostInfinity(), kWrapModeLoop);
        ASSERT_EQ(rotation.curve.GetKeyCount(), 3);
        const auto& original = clip->GetRotationCurves()[0].curve;
        for (int k = 0; k < 3; ++k)
        {
            const Quaternionf& a = rotation.curve.GetKey(k).value;
            const Quaternionf& b = original.GetKey(k).value;
            // Zero demands equality for plain rotations. The hundredth covers the cut in the key
            // times, where 0.375 becomes 0.37, and the rounding of the packed components.
            const float tolerance = compressed ? 0.01f : 0.0f;
            EXPECT_NEAR(rotation.curve.GetKey(k).time, original.GetKey(k).time, tolerance);
            EXPECT_NEAR(a.x, b.x, tolerance);
            EXPECT_NEAR(a.y, b.y, tolerance);
            EXPECT_NEAR(a.w, b.w, tolerance);
        }
        // Compressed times are whole hundredths, cut down.
        if (compressed)
            EXPECT_NEAR(rotation.curve.GetKey(1).time, 0.37f, 1e-6f);
        else
            EXPECT_EQ(WriteFields(*read), bytes);
    }
}

// Two curves with a key before time 0 must produce one message for the whole clip, not one for
// each curve, and both are still compressed.
TEST(AnimationClipTests, CompressingNegativeKeyTimesLogsOncePerClip)
{
    ClipPtr clip = NewClip("Dive");
    const AnimationCurve negative = MakeCurve({Key(-1, 0), Key(1, 1)});
    clip->SetCurve("a", kTransform, ScriptReference(), "m_LocalRotation.x", &negative);
    // A different path makes this a second record instead of replacing the first.
    clip->SetCurve("b", kTransform, ScriptReference(), "m_LocalRotation.x", &negative);
    TestLogRecorder log;
    EXPECT_EQ(clip->CompressRotationCurves().size(), 2u);
    EXPECT_EQ(log.CountContaining("Animation Clip Dive contains negative time keys. This may cause your animation to "
                                  "look wrong, as negative time keys are not supported in compressed animation "
                                  "clips!"),
              1u);
}

// When instance IDs are remapped, the references in a clip are the scripts of its float curves and
// the objects of its events. Position curves hold none, so the one added here must not cause a
// visit.
TEST(AnimationClipTests, RemappingVisitsOnlyScriptsAndEventObjects)
{
    ClipPtr clip = NewClip();
    const AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1)});
    clip->SetCurve("", kTransform, ScriptReference(), "m_LocalPosition.x", &curve);
    clip->SetCurve("", ClassID::MonoBehaviour, ScriptReference::FromInstanceID(7), "a", &curve);
    AnimationEvent event = Event(0.5f, "e");
    event.objectReferenceParameter = PPtr<Object>::FromInstanceID(9);
    clip->AddEvent(event);

    RecordingIDFunctor functor;
    // Both IDs change, so the last two checks can tell that the new values were written back into
    // the clip and not just looked up.
    functor.remap = {{7, 70}, {9, 90}};
    RemapFields(*clip, functor, true);
    ASSERT_EQ(functor.visited.size(), 2u);
    // Float curves are visited before events, as in the serialized order.
    EXPECT_EQ(functor.visited[0].first, 7);
    EXPECT_EQ(functor.visited[1].first, 9);
    EXPECT_EQ(clip->GetFloatCurves()[0].script.GetInstanceID(), 70);
    EXPECT_EQ(clip->GetEvents()[0].objectReferenceParameter.GetInstanceID(), 90);
}
