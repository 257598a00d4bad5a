// Animation states: the clock with its wrap modes, event firing along the step, weight fades
// and the automatic stop at the clip's end.
#include "Runtime/Animation/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationScriptHooks.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
// Runs one clip on two clocks: an unwrapped time that keeps counting and a wrapped time derived
// from it by the wrap mode. Update moves both by the elapsed time multiplied by the play speed,
// walks the events along the stretch covered, then handles the automatic stop and the weight fade,
// which may end in Stop. Event handlers run in the middle of that step and may call the setters.
// The setters therefore leave traces, a write counter and a negative event index, which the walk
// and Update check before they store their own results.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Repeat and ping-pong over a range of no length stay at its start instead of yielding NaN.
double RepeatTime(double t, double length)
{
    // floor rounds towards minus infinity, so negative times land in the range too: -0.5 with
    // length 2 gives -0.5 + 2 = 1.5.
    return length > 0.0 ? t - length * std::floor(t / length) : 0.0;
}

double PingPongTime(double t, double length)
{
    // A triangle wave with a period of twice the length: for length 2, t = 3 gives 2 - |3 - 2| =
    // 1, on the way back.
    return length > 0.0 ? length - std::fabs(RepeatTime(t, 2.0 * length) - length) : 0.0;
}

bool IsOdd(double count)
{
    // fmod keeps the sign, so -1 yields -1; comparing with 0 instead of 1 also catches the odd
    // half cycles before the clip's start.
    return std::fmod(count, 2.0) != 0.0;
}
} // namespace

float WrapAnimationTime(float time, float start, float stop, int32_t wrapMode)
{
    // stop itself counts as outside: looping maps it to start, while once, clamp and ping-pong
    // give stop.
    if (start <= time && time < stop)
        return time;
    const double length = static_cast<double>(stop) - start;
    switch (wrapMode)
    {
    case kWrapModeLoop:
        return start + static_cast<float>(RepeatTime(time - start, length));
    case kWrapModeOnce:
    case kWrapModeClampForever:
        return time >= stop ? stop : start;
    case kWrapModePingPong:
        return start + static_cast<float>(PingPongTime(time - start, length));
    default:
        return time;
    }
}

AnimationState::AnimationState() : m_ClipUserNode(this)
{
}

AnimationState::~AnimationState()
{
    Release();
}

// Order matters here: the range has to be in place before SetWrapMode derives the stop time from
// it, and the wrap mode before SetTime wraps with it. A null clip leaves the name and the range as
// they were.
void AnimationState::Init(const std::string& name, AnimationClip* clip, double currentTime, int32_t wrapMode,
                          bool isClone)
{
    m_CloneFlags = isClone ? kIsClone : 0;
    m_Clip = clip;
    SetFlag(kClipHasEvents, false);
    if (clip != nullptr)
    {
        const std::pair<float, float> range = clip->GetRange();
        m_ClipStart = range.first;
        m_ClipStop = range.second;
        clip->GetUsers().PushBack(m_ClipUserNode);
        m_Name = name;
        SetFlag(kClipHasEvents, !clip->GetEvents().empty());
    }
    // kOwnsCurveTable survives because a table allocated earlier is still held; the fade and queue
    // flags of the previous use are dropped.
    m_Flags &= kEnabled | kOwnsCurveTable | kClipHasEvents;
    m_EventIndex = kEventIndexNotPositioned;
    m_Time = 0.0;
    m_BlendMode = 0;
    m_Weight = 0.0f;
    m_StopFadeLength = 0.0f;
    m_WrappedTime = 0.0f;
    SetWrapMode(wrapMode);
    SetTime(0.0f);
    m_Layer = 0;
    m_LastUpdateTime = currentTime;
    m_Speed = m_PlaySpeed = 1.0f;
    SetFlag(kEnabled, false);
    m_DirtyMask = kRebindCurves | kResortStates;
}

// Can run repeatedly, as the destructor calls it again after an explicit release: the handle is
// zeroed at the end, so the wrapper is released once.
void AnimationState::Release()
{
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    m_Name.clear();
    FreeBoundCurveTable();
    m_ClipUserNode.RemoveFromList();
    if (m_ScriptHandle == 0)
        return;
    // Later script calls on the wrapper find no state.
    if (AnimationScriptHooks* hooks = IfInstalled(GetAnimationScriptHooks()))
        hooks->releaseStateWrapper(m_ScriptHandle);
    m_ScriptHandle = 0;
}

void AnimationState::SetWrappedTime(float time)
{
    m_WrappedTime = time;
    // Update compares this counter before and after the handlers ran; its own final store bypasses
    // this method so that it does not count as a handler's write.
    ++m_WrappedTimeWrites;
}

void AnimationState::SetTime(float time)
{
    m_Time = time;
    SetWrappedTime(WrapAnimationTime(time, m_ClipStart, m_ClipStop, m_WrapMode));
    // The next walk looks up its event from the new wrapped time.
    m_EventIndex = kEventIndexNotPositioned;
}

void AnimationState::SetWrapMode(int32_t wrapMode)
{
    m_WrapMode = wrapMode;
    // With an infinite stop time the comparison in Update never holds, so the looping, ping-pong
    // and clamping modes do not stop by themselves.
    m_StopTime = wrapMode == kWrapModeDefault || wrapMode == kWrapModeOnce ? m_ClipStop : kInfinity;
    SetWrappedTime(WrapAnimationTime(static_cast<float>(m_Time), m_ClipStart, m_ClipStop, wrapMode));
}

void AnimationState::SetEnabled(bool enabled)
{
    // Time spent disabled is not played.
    if (enabled && !IsEnabled())
        m_LastUpdateTime = GetTimeManager().GetCurTime();
    SetFlag(kEnabled, enabled);
}

void AnimationState::Stop()
{
    // Has to be tested before kEnabled is cleared below: a queued clone is marked for destruction
    // only if it was playing.
    if ((m_Flags & (kEnabled | kQueuedClone)) == (kEnabled | kQueuedClone))
        m_Flags |= kToBeDestroyed;
    SetFlag(kEnabled, false);
    SetTime(0.0f);
    m_Flags &= static_cast<uint8_t>(~(kFading | kStopWhenFaded));
}

// The speed is in weight per second and its sign gives the direction: from 0.2 to 1 in 0.4 s it is
// 2. Fades of a millisecond or less are run as if they took one millisecond, which avoids dividing
// by 0.
void AnimationState::FadeTo(float targetWeight, float fadeLength, bool stopWhenFaded)
{
    const float speed =
        fadeLength > 0.001f ? (targetWeight - m_Weight) / fadeLength : (targetWeight - m_Weight) * 1000.0f;
    // A repeated fade to the same target never slows a running fade down.
    const bool keepRunningSpeed =
        IsFading() && std::fabs(m_FadeTarget - targetWeight) < 0.0001f && std::fabs(m_FadeSpeed) > std::fabs(speed);
    if (!keepRunningSpeed)
        m_FadeSpeed = speed;
    m_FadeTarget = targetWeight;
    m_Flags |= kFading;
    SetFlag(kStopWhenFaded, stopWhenFaded);
    SetFlag(kAutomaticFadeOutStarted, false);
    // A fade to the current weight ends at the next update.
    if (std::fabs(m_FadeSpeed) < 0.0001f)
        m_FadeSpeed = 1000.0f;
}

void AnimationState::SetWeightImmediately(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    m_Flags &= static_cast<uint8_t>(~(kFading | kAutomaticFadeOutStarted));
    SetFlag(kStopWhenFaded, stopWhenFaded);
}

void AnimationState::SetSpeed(float speed)
{
    // Events are walked the other way from now on.
    if ((speed > 0.0f) != (m_Speed > 0.0f))
        m_EventIndex = kEventIndexNotPositioned;
    m_Speed = m_PlaySpeed = speed;
}

void AnimationState::SetLayer(int layer)
{
    m_Layer = layer;
    m_DirtyMask |= kResortStates;
}

void AnimationState::AddMixingTransform(const Transform& transform, bool recursive)
{
    // The ID is kept instead of a pointer, so a transform destroyed later resolves to null in
    // IsMixingTransform. emplace leaves an existing entry as it is, including its recursive value.
    m_MixingTransforms.emplace(transform.GetInstanceID(), recursive);
    m_DirtyMask |= kRebindCurves;
}

bool AnimationState::IsMixingTransform(const Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& [instanceID, recursive] : m_MixingTransforms)
    {
        if (!recursive)
        {
            if (instanceID == transform.GetInstanceID())
                return true;
            continue;
        }
        const Transform* root = dynamic_pptr_cast<Transform*>(InstanceIDToObject(instanceID));
        if (root != nullptr && transform.IsChildOf(*root))
            return true;
    }
    return false;
}

void AnimationState::AllocateBoundCurveTable(int count)
{
    FreeBoundCurveTable();
    // make_unique zeroes the array, so each entry starts as null, meaning no curve; a negative
    // count gives an empty table.
    m_OwnedCurveTable = std::make_unique<void*[]>(static_cast<size_t>(std::max(count, 0)));
    m_BoundCurveTable = m_OwnedCurveTable.get();
    m_Flags |= kOwnsCurveTable;
}

void AnimationState::FreeBoundCurveTable()
{
    m_OwnedCurveTable.reset();
    m_BoundCurveTable = nullptr;
    m_Flags &= static_cast<uint8_t>(~kOwnsCurveTable);
}

void AnimationState::ShareBoundCurveTable(const AnimationState& other)
{
    FreeBoundCurveTable();
    // The pointer is borrowed and kOwnsCurveTable stays clear, so the other state must keep its
    // table for as long as this one uses it. Freeing it here only drops the pointer.
    m_BoundCurveTable = other.m_BoundCurveTable;
}

void AnimationState::OnClipChanged(AnimationClip* clip, AnimationClip::UserList& users)
{
    for (ListNode<AnimationState>& node : users)
    {
        AnimationState& state = *node.GetData();
        if (clip != nullptr)
        {
            const std::pair<float, float> range = clip->GetRange();
            state.m_ClipStart = range.first;
            state.m_ClipStop = range.second;
            state.SetFlag(kClipHasEvents, !clip->GetEvents().empty());
        }
        else
        {
            // The event walk tests this pointer after each handler, which is how it notices a clip
            // destroyed by that handler.
            state.m_Clip = nullptr;
            state.SetFlag(kClipHasEvents, false);
        }
        state.m_DirtyMask |= kRebindCurves;
    }
}

// Advancing ------------------------------------------------------------------------------------

bool AnimationState::Update(double currentTime, Component& owner)
{
    const float dt = static_cast<float>(currentTime - m_LastUpdateTime);
    m_LastUpdateTime = currentTime;
    // A step of 0, from speed 0 or no elapsed time, skips the clock and the events, but the
    // automatic stop and the fade below still run.
    const float step = dt * m_PlaySpeed;
    if (step != 0.0f)
    {
        const float oldWrapped = m_WrappedTime;
        const double oldTime = m_Time;
        const uint32_t writesBefore = m_WrappedTimeWrites;
        const bool forward = m_PlaySpeed >= 0.0f;
        // The base is the unwrapped time at which this cycle began: with a range of 0 to 2, time 5
        // and wrapped time 1, it is 4.
        const Cycle current{oldTime - (oldWrapped - m_ClipStart), false};
        // The unwrapped time moves before the handlers run, while m_WrappedTime keeps its old
        // value until they are done, because PositionEventIndex looks up the first event from it.
        m_Time += step;
        float newWrapped = oldWrapped + step;
        switch (m_WrapMode)
        {
        case kWrapModeLoop:
            newWrapped = AdvanceLooping(oldWrapped, newWrapped, oldTime, owner);
            break;
        case kWrapModeOnce:
        case kWrapModeClampForever:
            // Once the clock rests at an end, an event there does not fire again, since the walk
            // has already moved the index past it.
            newWrapped = static_cast<float>(
                std::clamp(m_Time, static_cast<double>(m_ClipStart), static_cast<double>(m_ClipStop)));
            if (HasEvents())
                FireEvents(forward, newWrapped, owner, current);
            break;
        case kWrapModeDefault:
            if (HasEvents())
                FireEvents(forward, newWrapped, owner, current);
            break;
        default:
            newWrapped = AdvancePingPong(oldTime, owner);
            break;
        }
        // A handler that set the time keeps its value.
        if (writesBefore == m_WrappedTimeWrites)
            m_WrappedTime = newWrapped;
    }

    // With a stop time of 2 and a fade length of 0.5 the fade starts once the time exceeds 1.5.
    // With length 0 the fade is so steep that an ordinary frame finishes it and stops the state in
    // this same call. The flag keeps later updates from starting the fade anew.
    if (m_Time > m_StopTime - m_StopFadeLength && (m_Flags & kAutomaticFadeOutStarted) == 0)
    {
        FadeTo(0.0f, m_StopFadeLength, true);
        // Set after FadeTo, which clears this flag.
        m_Flags |= kAutomaticFadeOutStarted;
    }

    if (!IsFading())
        return false;
    // The fade runs in real time, whatever the speed.
    m_Weight += dt * m_FadeSpeed;
    // The test is strict, so a weight that lands exactly on the target ends its fade in a later
    // update.
    const bool passed = m_FadeSpeed > 0.0f ? m_Weight > m_FadeTarget : m_Weight < m_FadeTarget;
    if (!passed)
        return false;
    m_Weight = m_FadeTarget;
    m_Flags &= static_cast<uint8_t>(~(kFading | kAutomaticFadeOutStarted));
    if ((m_Flags & kStopWhenFaded) == 0)
        return false;
    // Saved first, because Stop rewinds the wrapped time to the start.
    m_StoppedWrappedTime = m_WrappedTime;
    Stop();
    return true;
}

// A step across the boundary is walked in two stretches, up to the end and on from the other end.
// With a range of 0 to 2, going from 1.75 by 0.5 fires the events up to 2, then those from 0 to
// 0.25. Whole cycles inside a longer step add no further walks.
float AnimationState::AdvanceLooping(float oldWrapped, float newWrapped, double oldTime, Component& owner)
{
    const float start = m_ClipStart;
    const float stop = m_ClipStop;
    const Cycle before{oldTime - (oldWrapped - start), false};
    const bool wrapsForward = newWrapped >= stop;
    const bool wrapsBackward = newWrapped < start;
    if (!wrapsForward && !wrapsBackward)
    {
        if (HasEvents())
            FireEvents(m_PlaySpeed >= 0.0f, newWrapped, owner, before);
        return newWrapped;
    }
    // The wrapped time comes from the unwrapped time, in double.
    newWrapped = start + static_cast<float>(RepeatTime(m_Time - start, static_cast<double>(stop) - start));
    if (!HasEvents())
        return newWrapped;
    const Cycle after{m_Time - (newWrapped - start), false};
    if (wrapsForward)
    {
        // After an interruption the rest of the step is not walked; HasEvents is asked again
        // because a handler may have cost the state its clip or events.
        if (!FireEvents(true, stop, owner, before) || !HasEvents())
            return newWrapped;
        // Set by hand, since a lookup would start from m_WrappedTime, which still holds the
        // position before the step.
        m_EventIndex = 0;
        FireEvents(true, newWrapped, owner, after);
        return newWrapped;
    }
    if (!FireEvents(false, start, owner, before) || !HasEvents())
        return newWrapped;
    m_EventIndex = static_cast<int>(m_Clip->GetEvents().size()) - 1;
    FireEvents(false, newWrapped, owner, after);
    return newWrapped;
}

float AnimationState::AdvancePingPong(double oldTime, Component& owner)
{
    const float start = m_ClipStart;
    const float stop = m_ClipStop;
    const double length = static_cast<double>(stop) - start;
    const float newWrapped = start + static_cast<float>(PingPongTime(m_Time - start, length));
    if (!HasEvents() || length <= 0.0)
        return newWrapped;

    // Half cycles before and after the step; odd ones run the wrapped clock backward.
    const double oldCycle = std::floor((oldTime - start) / length);
    const double newCycle = std::floor((m_Time - start) / length);
    // The wrapped clock's direction after the step: playing forward in an odd half cycle runs it
    // backward, and playing backward there runs it forward.
    const bool forwardNow = (m_PlaySpeed >= 0.0f) != IsOdd(newCycle);
    // For a range of 0 to 2, a step from 1.5 to 2.5 goes from half cycle 0, base 0, to half cycle
    // 1, base 2 and mirrored. The events up to 2 fire forward, then those back down to 1.5.
    const Cycle before{start + oldCycle * length, IsOdd(oldCycle)};
    const Cycle after{start + newCycle * length, IsOdd(newCycle)};
    if (oldCycle == newCycle)
    {
        FireEvents(forwardNow, newWrapped, owner, after);
        return newWrapped;
    }
    // A turning point was passed; an event on it fires once.
    if (forwardNow)
    {
        if (!FireEvents(false, start, owner, before) || !HasEvents())
            return newWrapped;
        // Index 1 may lie past a single event; FireEvents then finds nothing left.
        m_EventIndex = m_Clip->GetEvents().front().time == start ? 1 : 0;
        FireEvents(true, newWrapped, owner, after);
        return newWrapped;
    }
    if (!FireEvents(true, stop, owner, before) || !HasEvents())
        return newWrapped;
    const AnimationClip::Events& events = m_Clip->GetEvents();
    const int last = static_cast<int>(events.size()) - 1;
    m_EventIndex = events.back().time == stop ? last - 1 : last;
    // With a single event, last - 1 is -1, which means not positioned; the walk would look up an
    // event from the old wrapped time.
    if (m_EventIndex < 0)
        m_EventIndex = kNoEventLeft;
    FireEvents(false, newWrapped, owner, after);
    return newWrapped;
}

// Needs events sorted by time. An event exactly at the position counts in both directions: with
// events at 0.5, 1 and 1.5, position 1 gives index 1 either way, while 1.2 gives 2 forward and 1
// backward.
void AnimationState::PositionEventIndex(bool forward)
{
    const AnimationClip::Events& events = m_Clip->GetEvents();
    const float from = m_WrappedTime;
    if (forward)
    {
        const auto first = std::lower_bound(events.begin(), events.end(), from,
                                            [](const AnimationEvent& e, float time) { return e.time < time; });
        m_EventIndex = first != events.end() ? static_cast<int>(first - events.begin()) : kNoEventLeft;
        return;
    }
    const auto after = std::upper_bound(events.begin(), events.end(), from,
                                        [](float time, const AnimationEvent& e) { return time < e.time; });
    m_EventIndex = after != events.begin() ? static_cast<int>(after - events.begin()) - 1 : kNoEventLeft;
}

// The index carries over between updates, so each walk resumes at the event where the last one
// halted. With events at 0.5 and 1, a walk to 0.7 fires the first and leaves index 1 waiting.
bool AnimationState::FireEvents(bool forward, float endTime, Component& owner, Cycle cycle)
{
    if (m_Clip == nullptr)
        return true;
    if (m_EventIndex == kEventIndexNotPositioned)
        PositionEventIndex(forward);
    const int direction = forward ? 1 : -1;
    // The clip is looked at again after every call: a handler may change or destroy it.
    while (m_Clip != nullptr && m_EventIndex >= 0 && m_EventIndex < static_cast<int>(m_Clip->GetEvents().size()))
    {
        const AnimationEvent& next = m_Clip->GetEvents()[static_cast<size_t>(m_EventIndex)];
        if (forward ? next.time > endTime : next.time < endTime)
            return true;
        // The handler receives a copy: the clip's event list may grow while it runs.
        AnimationEvent fired = next;
        const int firedIndex = m_EventIndex;
        const float speedBefore = m_PlaySpeed;
        const uint32_t writesBefore = m_WrappedTimeWrites;
        FireAnimationEvent(fired, this, owner);
        // SetTime, or SetSpeed with a change of direction, has reset the index inside the handler,
        // so the rest of this walk no longer applies.
        if (m_EventIndex < 0)
        {
            const bool reversed = (m_PlaySpeed > 0.0f) != (speedBefore > 0.0f);
            // If the handler also wrote the wrapped time, its value wins over the event's.
            if (reversed && writesBefore == m_WrappedTimeWrites)
                TurnAtEvent(fired, firedIndex, direction, cycle);
            return false;
        }
        m_EventIndex += direction;
    }
    // Walked off either end of the list (or the clip is gone): nothing is left this way.
    m_EventIndex = kNoEventLeft;
    return true;
}

void AnimationState::TurnAtEvent(const AnimationEvent& event, int firedIndex, int direction, Cycle cycle)
{
    SetWrappedTime(event.time);
    // In a mirrored half cycle unwrapped time grows as wrapped time falls: with base 2, stop 2 and
    // an event at 1.5 the time becomes 2 + 0.5 = 2.5.
    m_Time = cycle.mirrored ? cycle.base + (m_ClipStop - event.time) : cycle.base + (event.time - m_ClipStart);
    // A forward state halted at speed 0 also gets here; it stays at the event with its index not
    // positioned.
    if (m_PlaySpeed == 0.0f || m_Clip == nullptr)
        return;
    // The next event lies on the side the walk came from, so the one just fired is not met again:
    // turning at index 2 on a forward walk continues with 1.
    const int neighbour = firedIndex - direction;
    const bool inside = neighbour >= 0 && neighbour < static_cast<int>(m_Clip->GetEvents().size());
    m_EventIndex = inside ? neighbour : kNoEventLeft;
}
