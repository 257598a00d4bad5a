// Animation states: time wrapping, events fired along each step in every wrap mode and
// direction, handlers that move the clock, weight fades and the automatic stop.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Tests/AnimationTestClasses.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();

// A clip of range (0, 1) with events, a state playing it, and a game object whose script
// receives the events; time is advanced by hand.
class AnimationStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetManagerContext().m_Managers[ManagerContext::kTimeManager] =
            static_cast<GameManager*>(Object::Produce(ClassID::TimeManager, 0, nullptr, kCreateObjectDefault));
        m_Clip = static_cast<AnimationClip*>(Object::Produce(ClassID::AnimationClip, 0, nullptr, kCreateObjectDefault));
        Keyframe keys[] = {Keyframe(0, 0), Keyframe(1, 1)};
        AnimationCurve curve;
        curve.SetKeys(keys, 2);
        m_Clip->SetCurve("", ClassID::MonoBehaviour, ScriptReference(), "value", &curve);
        m_GameObject = CreateGameObject("Fish", {});
        m_Script = static_cast<TestScriptComponent*>(
            CreateAndAddComponent(*m_GameObject, ClassID::MonoBehaviour, nullptr, nullptr));
        m_Owner = static_cast<TestOwnerComponent*>(
            CreateAndAddComponent(*m_GameObject, AnimationTestClassID::Owner, nullptr, nullptr));
    }
    void TearDown() override
    {
        m_State.Release();
        DestroyObjectNow(m_GameObject);
        DestroyObjectNow(m_Clip);
        DestroyObjectNow(GetManagerFromContext(ManagerContext::kTimeManager));
    }

    void AddEvents(std::initializer_list<std::pair<float, const char*>> events)
    {
        for (const auto& [time, name] : events)
        {
            AnimationEvent event;
            event.time = time;
            event.functionName = name;
            m_Clip->AddEvent(event);
        }
    }
    void Play(int32_t wrapMode, float weight = 1.0f)
    {
        m_State.Init("Swim", m_Clip, m_Now, wrapMode, false);
        m_State.SetWeightImmediately(weight, false);
        m_State.SetEnabled(true);
    }
    bool Advance(double seconds)
    {
        m_Now += seconds;
        GetTimeManager().MoveFrameClockTo(m_Now);
        return m_State.Update(m_Now, *m_Owner);
    }
    // The events received since the last call, by name.
    std::vector<std::string> Fired()
    {
        std::vector<std::string> names;
        for (const ReceivedEvent& event : m_Hooks.received)
            names.push_back(event.functionName);
        m_Hooks.received.clear();
        return names;
    }
    std::vector<std::string> FiredOver(int steps, double step)
    {
        for (int i = 0; i < steps; ++i)
            Advance(step);
        return Fired();
    }

    using Names = std::vector<std::string>;
    RecordingScriptHooks m_Hooks;
    AnimationClip* m_Clip = nullptr;
    GameObject* m_GameObject = nullptr;
    TestScriptComponent* m_Script = nullptr;
    TestOwnerComponent* m_Owner = nullptr;
    AnimationState m_State;
    double m_Now = 0.0;
};
} // namespace

TEST(AnimationStateWrapTests, WrapAnimationTime)
{
    struct Case
    {
        int32_t mode;
        float time;
        float expected;
    };
    const Case cases[] = {
        {kWrapModeLoop, 0.5f, 0.5f},       {kWrapModeLoop, 2.25f, 0.25f},
        {kWrapModeLoop, -0.25f, 0.75f},    {kWrapModeLoop, 1.0f, 0.0f},
        {kWrapModeOnce, 3.0f, 1.0f},       {kWrapModeClampForever, -1.0f, 0.0f},
        {kWrapModePingPong, 1.25f, 0.75f}, {kWrapModePingPong, 2.25f, 0.25f},
        {kWrapModeDefault, 3.0f, 3.0f},    {3, -2.0f, -2.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(WrapAnimationTime(c.time, 0.0f, 1.0f, c.mode), c.expected) << c.mode << " " << c.time;
    // A range of no length wraps to its start instead of to NaN.
    EXPECT_EQ(WrapAnimationTime(0.5f, 0.0f, 0.0f, kWrapModeLoop), 0.0f);
    EXPECT_EQ(WrapAnimationTime(0.5f, 0.0f, 0.0f, kWrapModePingPong), 0.0f);
}

TEST_F(AnimationStateTest, InitPreparesADisabledStateAtTimeZero)
{
    AddEvents({{0.5f, "e"}});
    m_State.Init("Swim", m_Clip, 4.0, kWrapModeOnce, false);
    EXPECT_FALSE(m_State.IsEnabled());
    EXPECT_EQ(m_State.GetName(), "Swim");
    EXPECT_EQ(m_State.GetWeight(), 0.0f);
    EXPECT_EQ(m_State.GetSpeed(), 1.0f);
    EXPECT_EQ(m_State.GetLastUpdateTime(), 4.0);
    EXPECT_EQ(m_State.GetLength(), 1.0f);
    EXPECT_EQ(m_State.GetStopTime(), 1.0f);
    EXPECT_EQ(m_State.GetDirtyMask(), AnimationState::kRebindCurves | AnimationState::kResortStates);
    EXPECT_TRUE(m_State.GetFlags() & AnimationState::kClipHasEvents);
    m_State.SetWrapMode(kWrapModeLoop);
    EXPECT_EQ(m_State.GetStopTime(), kInf);

    // A state without a clip keeps no name and a range of no length.
    AnimationState empty;
    empty.Init("Missing", nullptr, 0.0, kWrapModeLoop, false);
    EXPECT_EQ(empty.GetName(), "");
    EXPECT_EQ(empty.GetLength(), 0.0f);
    EXPECT_EQ(empty.GetWrappedTime(), 0.0f);
}

TEST_F(AnimationStateTest, LoopFiresEachEventOncePerCycleInEitherDirection)
{
    AddEvents({{0.125f, "a"}, {0.5f, "b"}, {0.875f, "c"}, {1.0f, "d"}});
    Play(kWrapModeLoop);
    EXPECT_EQ(FiredOver(12, 0.25), (Names{"a", "b", "c", "d", "a", "b", "c", "d", "a", "b", "c", "d"}));
    EXPECT_EQ(m_State.GetTime(), 3.0);
    EXPECT_EQ(m_State.GetWrappedTime(), 0.0f);

    m_State.SetSpeed(-1.0f);
    EXPECT_EQ(FiredOver(8, 0.25), (Names{"d", "c", "b", "a", "d", "c", "b", "a"}));
    EXPECT_EQ(m_State.GetTime(), 1.0);
}

TEST_F(AnimationStateTest, LoopStepAcrossTheEndWrapsFromTheUnwrappedTime)
{
    AddEvents({{0.1f, "start"}, {0.5f, "middle"}, {0.95f, "end"}});
    Play(kWrapModeLoop);
    m_State.SetTime(0.9f);
    Advance(0.3);
    EXPECT_EQ(Fired(), (Names{"end", "start"}));
    EXPECT_NEAR(m_State.GetWrappedTime(), 0.2f, 1e-6f);
}

TEST_F(AnimationStateTest, ReversingTheSpeedRepositionsTheEvents)
{
    AddEvents({{0.125f, "a"}, {0.5f, "b"}, {0.875f, "c"}});
    Play(kWrapModeLoop);
    EXPECT_EQ(FiredOver(3, 0.25), (Names{"a", "b"}));
    m_State.SetSpeed(-1.0f);
    EXPECT_EQ(m_State.GetEventIndex(), AnimationState::kEventIndexNotPositioned);
    EXPECT_EQ(FiredOver(3, 0.25), (Names{"b", "a"}));
}

TEST_F(AnimationStateTest, PingPongFiresAnEventOnTheTurningPointOncePerTurn)
{
    AddEvents({{0.0f, "start"}, {0.5f, "middle"}, {1.0f, "end"}});
    Play(kWrapModePingPong);
    // The start event fires as playing begins, as the clock sits on it.
    EXPECT_EQ(FiredOver(16, 0.25),
              (Names{"start", "middle", "end", "middle", "start", "middle", "end", "middle", "start"}));
    EXPECT_EQ(m_State.GetWrappedTime(), 0.0f);
    Advance(0.25);
    Advance(0.125);
    EXPECT_EQ(m_State.GetWrappedTime(), 0.375f);
}

TEST_F(AnimationStateTest, ClampedModesStopAtTheEndOrNever)
{
    AddEvents({{1.0f, "end"}});
    Play(kWrapModeOnce);
    // Once: the wrapped time stays at the end; with no stop-fade the state stops in the update
    // in which its time passes the end.
    EXPECT_FALSE(Advance(0.5));
    EXPECT_FALSE(Advance(0.5));
    EXPECT_EQ(Fired(), (Names{"end"}));
    EXPECT_TRUE(m_State.IsEnabled());
    EXPECT_TRUE(Advance(0.25));
    EXPECT_FALSE(m_State.IsEnabled());
    EXPECT_EQ(m_State.GetStoppedWrappedTime(), 1.0f);
    EXPECT_EQ(m_State.GetWeight(), 0.0f);
    EXPECT_EQ(m_State.GetTime(), 0.0);
    EXPECT_TRUE(Fired().empty());

    // Clamp forever never stops by itself.
    Play(kWrapModeClampForever);
    for (int i = 0; i < 40; ++i)
        EXPECT_FALSE(Advance(0.25));
    EXPECT_TRUE(m_State.IsEnabled());
    EXPECT_EQ(m_State.GetWrappedTime(), 1.0f);
    EXPECT_EQ(Fired(), (Names{"end"}));
}

TEST_F(AnimationStateTest, DefaultModeRunsPastTheEndUntilTheFadeOutEnds)
{
    Play(kWrapModeDefault);
    m_State.SetStopFadeLength(0.5f);
    EXPECT_FALSE(Advance(0.5));
    // The fade-out starts once the time is within the fade length of the end.
    EXPECT_FALSE(Advance(0.25));
    EXPECT_TRUE(m_State.IsFading());
    EXPECT_FLOAT_EQ(m_State.GetWeight(), 0.5f);
    EXPECT_FALSE(Advance(0.25));
    EXPECT_TRUE(Advance(0.25));
    EXPECT_EQ(m_State.GetStoppedWrappedTime(), 1.25f);
    EXPECT_EQ(m_State.GetWeight(), 0.0f);
}

TEST_F(AnimationStateTest, HandlersThatMoveTheClock)
{
    AddEvents({{0.125f, "a"}, {0.5f, "b"}, {0.875f, "c"}});
    Play(kWrapModeLoop);
    // Setting the time stops the walk; the handler's time stands.
    m_Script->onEvent = [&](AnimationEvent& event) {
        if (event.functionName == "a")
            m_State.SetTime(0.0625f);
    };
    Advance(0.75);
    EXPECT_EQ(Fired(), (Names{"a"}));
    EXPECT_EQ(m_State.GetWrappedTime(), 0.0625f);

    // Reversing the speed turns the state at the event, which does not fire again.
    m_Script->onEvent = [&](AnimationEvent& event) {
        if (event.functionName == "b")
            m_State.SetSpeed(-1.0f);
    };
    Advance(0.75);
    EXPECT_EQ(Fired(), (Names{"a", "b"}));
    EXPECT_EQ(m_State.GetWrappedTime(), 0.5f);
    EXPECT_DOUBLE_EQ(m_State.GetTime(), 0.5);
    m_Script->onEvent = nullptr;
    EXPECT_EQ(FiredOver(2, 0.25), (Names{"a"}));
}

TEST_F(AnimationStateTest, EventsCarryTheFiringState)
{
    AddEvents({{0.25f, "a"}});
    Play(kWrapModeLoop);
    Advance(0.5);
    ASSERT_EQ(m_Hooks.received.size(), 1u);
    EXPECT_EQ(m_Hooks.received[0].state, &m_State);
    EXPECT_EQ(m_Hooks.received[0].time, 0.25f);
}

TEST_F(AnimationStateTest, Fades)
{
    Play(kWrapModeLoop, 0.0f);
    m_State.FadeTo(1.0f, 0.5f, false);
    EXPECT_FLOAT_EQ(m_State.GetFadeSpeed(), 2.0f);
    // A slower fade to the same target keeps the faster one.
    m_State.FadeTo(1.0f, 2.0f, false);
    EXPECT_FLOAT_EQ(m_State.GetFadeSpeed(), 2.0f);
    Advance(0.25);
    EXPECT_FLOAT_EQ(m_State.GetWeight(), 0.5f);
    // A weight set during the fade is where the fade goes on from.
    m_State.SetWeight(0.25f);
    Advance(0.25);
    EXPECT_FLOAT_EQ(m_State.GetWeight(), 0.75f);
    EXPECT_TRUE(m_State.IsFading());
    Advance(0.25);
    EXPECT_EQ(m_State.GetWeight(), 1.0f);
    EXPECT_FALSE(m_State.IsFading());

    // A fade to the weight it has ends at the next update.
    m_State.FadeTo(1.0f, 3.0f, false);
    EXPECT_EQ(m_State.GetFadeSpeed(), 1000.0f);
    Advance(0.01);
    EXPECT_FALSE(m_State.IsFading());
    EXPECT_EQ(m_State.GetWeight(), 1.0f);

    // A fade to 0 with stop ends exactly at 0 and stops the state.
    m_State.FadeTo(0.0f, 0.3f, true);
    EXPECT_FALSE(Advance(0.25));
    EXPECT_TRUE(Advance(0.25));
    EXPECT_EQ(m_State.GetWeight(), 0.0f);
    EXPECT_FALSE(m_State.IsEnabled());
}

TEST_F(AnimationStateTest, ReenablingRestartsTheClockFromNow)
{
    Play(kWrapModeLoop);
    Advance(0.25);
    m_State.SetEnabled(false);
    m_Now += 5.0;
    GetTimeManager().MoveFrameClockTo(m_Now);
    m_State.SetEnabled(true);
    EXPECT_EQ(m_State.GetLastUpdateTime(), m_Now);
    Advance(0.25);
    EXPECT_EQ(m_State.GetTime(), 0.5);
}

TEST_F(AnimationStateTest, ClipChangesRefreshTheRangeAndStopQueuedClones)
{
    Play(kWrapModeLoop);
    m_State.ClearDirtyMask();
    Keyframe keys[] = {Keyframe(0, 0), Keyframe(3, 1)};
    AnimationCurve longer;
    longer.SetKeys(keys, 2);
    m_Clip->SetCurve("", ClassID::MonoBehaviour, ScriptReference(), "value", &longer);
    EXPECT_EQ(m_State.GetLength(), 3.0f);
    EXPECT_EQ(m_State.GetDirtyMask(), AnimationState::kRebindCurves);

    // An enabled queued clone that stops is marked for destruction.
    m_State.SetFlags(m_State.GetFlags() | AnimationState::kQueuedClone);
    m_State.Stop();
    EXPECT_TRUE(m_State.GetFlags() & AnimationState::kToBeDestroyed);
}

TEST_F(AnimationStateTest, ReleaseDetachesFromTheClipAndCutsTheWrapperLoose)
{
    Play(kWrapModeLoop);
    m_State.SetScriptHandle(17);
    m_State.AllocateBoundCurveTable(3);
    AnimationState sharing;
    sharing.ShareBoundCurveTable(m_State);
    EXPECT_EQ(sharing.GetBoundCurveTable(), m_State.GetBoundCurveTable());
    EXPECT_FALSE(sharing.GetFlags() & AnimationState::kOwnsCurveTable);
    sharing.Release();

    m_State.Release();
    EXPECT_EQ(m_Hooks.releasedHandles, (std::vector<uint32_t>{17}));
    EXPECT_EQ(m_State.GetScriptHandle(), 0u);
    EXPECT_EQ(m_State.GetClip(), nullptr);
    EXPECT_EQ(m_State.GetBoundCurveTable(), nullptr);
    EXPECT_TRUE(m_Clip->GetUsers().IsEmpty());
}
