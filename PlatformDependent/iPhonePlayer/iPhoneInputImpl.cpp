// The touch table, its per-frame ageing and the acceleration queue.
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"

#include "Platform/Host/HostDevice.h"
#include "PlatformDependent/iPhonePlayer/MouseEmulation.h"
#include "Runtime/Misc/ScreenState.h"
#include "Runtime/Utilities/LogAssert.h"

#include <array>
#include <vector>

namespace
{
// The state behind all the functions here. A slot's frame is the input frame that last touched it,
// compared with frameCounter: ProcessTouches stamps slots with the current frame, AgeTouchPhases
// stamps the rest and advances the counter, and the readers then look for slots stamped with the
// frame just closed.
struct TouchInputState
{
    uint32_t frameCounter = 0;
    std::array<TouchSlot, kTouchSlotCount> slots = {};
    // Keeps its storage between frames; clearing only resets the length.
    std::vector<AccelerationEvent> accelerationEvents;
    Vector3f acceleration;
    uint32_t lastSampleFrame = 0;
    // Negative until a sample has arrived, which QueueAccelerationEvent takes as having nothing to
    // measure from.
    double lastSampleTimestamp = -1.0;
};

TouchInputState& GetTouchInputState()
{
    static TouchInputState state;
    return state;
}

bool IsFinished(int32_t phase)
{
    return phase == HostTouch::kEnded || phase == HostTouch::kCancelled;
}

void ResetTouchSlots()
{
    // The finger id is the slot's index and stays with it, so a touch keeps its id for as long as
    // it keeps its slot. A cancelled phase makes an empty slot count as finished.
    TouchInputState& state = GetTouchInputState();
    for (int32_t i = 0; i < kTouchSlotCount; ++i)
    {
        TouchSlot& slot = state.slots[static_cast<size_t>(i)];
        slot.record.fingerId = i;
        slot.hasTouch = false;
        slot.touch = 0;
        slot.frame = 0;
        slot.record.phase = HostTouch::kCancelled;
        slot.pendingPhase = 0;
    }
}

void ClearAccelerationEvents()
{
    TouchInputState& state = GetTouchInputState();
    state.accelerationEvents.clear();
    state.acceleration = Vector3f();
}

// The slot that follows the touch in this input frame, else the lowest free one (now taken);
// null when all sixteen are in use.
TouchSlot* FindSlotFor(const HostTouch& touch, uint32_t frame)
{
    TouchInputState& state = GetTouchInputState();
    for (TouchSlot& slot : state.slots)
    {
        // A slot whose end is already pending, or that ended in this frame, is not reused for
        // a new touch that the host gives the same identity.
        if (slot.hasTouch && slot.touch == touch.identity && !IsFinished(slot.pendingPhase) &&
            (slot.frame < frame || !IsFinished(slot.record.phase)))
            return &slot;
    }
    // Free slots are tried only after the whole table was searched for the touch. Otherwise a
    // finger followed in slot 3 would jump to slot 0, and change its id, as soon as slot 0 became
    // free.
    for (TouchSlot& slot : state.slots)
    {
        if (!slot.hasTouch)
        {
            slot.hasTouch = true;
            slot.touch = touch.identity;
            return &slot;
        }
    }
    return nullptr;
}

// Clears what is summed up over one frame; position and timestamp stay, since the next delta time
// is measured from that timestamp. A pending phase of 0 means that no end is waiting.
void ResetSlotForNewFrame(TouchSlot& slot, int32_t phase)
{
    slot.record.tapCount = 0;
    slot.record.deltaPosition = Vector2f();
    slot.record.deltaTime = 0.0f;
    slot.record.phase = phase;
    slot.pendingPhase = 0;
}

// A second event for the same touch within one input frame.
void MergePhase(TouchSlot& slot, int32_t phase)
{
    // For example, a tap that begins and ends in frame 5 is reported as began for that frame. The
    // ageing of frame 6 turns the pending end into the phase, and ProcessTouches frees the slot in
    // frame 7. A move in the frame of the beginning leaves the phase at began.
    if (IsFinished(phase))
    {
        // The began phase stays visible for one frame; the end follows in the next.
        if (slot.record.phase == HostTouch::kBegan)
            slot.pendingPhase = phase;
        else
            slot.record.phase = phase;
    }
    else if (phase == HostTouch::kMoved && slot.record.phase == HostTouch::kStationary)
        slot.record.phase = HostTouch::kMoved;
}

void UpdateSlot(TouchSlot& slot, const HostTouch& touch, uint32_t frame, float scale)
{
    // The timestamp is set before the elapsed time is taken, so a new touch does not count the
    // time since the slot's previous one.
    if (touch.phase == HostTouch::kBegan)
    {
        slot.timestamp = static_cast<float>(touch.timestamp);
        ResetSlotForNewFrame(slot, touch.phase);
    }
    else if (slot.frame < frame)
        ResetSlotForNewFrame(slot, touch.phase);
    else
        MergePhase(slot, touch.phase);

    // Both points are converted before they are subtracted, so the delta follows the screen's axes
    // in every orientation. Deltas add up within a frame: moves of 3 and 4 give 7, while the
    // position is that of the last event.
    const Vector2f position = ViewPointToScreen(Vector2f(scale * touch.x, scale * touch.y));
    const Vector2f previous = ViewPointToScreen(Vector2f(scale * touch.previousX, scale * touch.previousY));
    slot.record.position = position;
    slot.record.deltaPosition += position - previous;
    slot.record.tapCount = touch.tapCount;
    const double elapsed = touch.timestamp - static_cast<double>(slot.timestamp);
    // An event stamped earlier than the previous one adds nothing instead of making the sum
    // shrink.
    slot.record.deltaTime += elapsed >= 0.0 ? static_cast<float>(elapsed) : 0.0f;
    slot.timestamp = static_cast<float>(touch.timestamp);
    slot.frame = frame;
    if (slot.record.deltaTime < 0.0f)
        slot.record.deltaTime = 0.0f;
    if (slot.timestamp < 0.0f)
        slot.timestamp = 0.0f;
}

bool Contains(std::span<const HostTouch> touches, uint64_t identity)
{
    for (const HostTouch& touch : touches)
    {
        if (touch.identity == identity)
            return true;
    }
    return false;
}

// Slots still active whose touch the host no longer lists are cancelled.
void CancelStaleTouches(std::span<const HostTouch> allTouches)
{
    for (TouchSlot& slot : GetTouchInputState().slots)
    {
        // Slots that have ended, or whose end is pending, are skipped, as the host may rightly
        // have dropped their touches already. A slot cancelled below is freed by a later
        // ProcessTouches.
        if (!slot.hasTouch || IsFinished(slot.record.phase) || IsFinished(slot.pendingPhase))
            continue;
        if (Contains(allTouches, slot.touch))
            continue;
        slot.record.phase = HostTouch::kCancelled;
        ErrorString("Stale touch detected!");
    }
}

bool IsTouchOfCurrentFrame(const TouchSlot& slot)
{
    // The counter has already moved on when touches are read, hence the minus one. The hasTouch
    // test matters too: right after InitTouchInput the counter is 1 and the empty slots hold frame
    // 0, which would match.
    return slot.hasTouch && slot.frame == GetTouchInputState().frameCounter - 1;
}
} // namespace

void InitTouchInput()
{
    // Starts at 1 so that the slots, reset to frame 0, count as older than the current frame.
    GetTouchInputState().frameCounter = 1;
    ResetTouchSlots();
    ClearAccelerationEvents();
}

void ShutdownTouchInput()
{
    ResetTouchSlots();
    ClearAccelerationEvents();
    EndDeviceOrientationNotifications();
}

void ProcessTouches(std::span<const HostTouch> touches, std::span<const HostTouch> allTouches)
{
    TouchInputState& state = GetTouchInputState();
    const uint32_t frame = state.frameCounter;
    for (TouchSlot& slot : state.slots)
    {
        // A finished slot is kept through the frame that reports its end and freed only in a later
        // one. This runs before the new touches are placed, so they can take the freed slots.
        if (slot.frame < frame && IsFinished(slot.record.phase))
        {
            slot.hasTouch = false;
            slot.touch = 0;
        }
    }
    const float scale = GetScreenState().GetContentScale();
    for (const HostTouch& touch : touches)
    {
        // A touch beyond the sixteenth is ignored.
        if (TouchSlot* slot = FindSlotFor(touch, frame))
            UpdateSlot(*slot, touch, frame, scale);
    }
    // Must follow the updates, so that a touch whose end is in this batch is already finished and
    // not reported as stale.
    CancelStaleTouches(allTouches);
}

void AgeTouchPhases()
{
    TouchInputState& state = GetTouchInputState();
    const uint32_t frame = state.frameCounter;
    // Pending ends go first and stamp their slots with this frame, which makes the second loop
    // pass over them. The other way round, the slot would become stationary and carry this frame's
    // stamp, and its end would be held back.
    for (TouchSlot& slot : state.slots)
    {
        if (slot.frame < frame && slot.hasTouch && !IsFinished(slot.record.phase) && IsFinished(slot.pendingPhase))
        {
            slot.record.phase = slot.pendingPhase;
            slot.pendingPhase = 0;
            slot.record.deltaPosition = Vector2f();
            slot.frame = frame;
        }
    }
    for (TouchSlot& slot : state.slots)
    {
        // Only touches without an event in this frame get here. They are stamped as well, so a
        // resting finger is still listed by GetTouch.
        if (slot.frame < frame && slot.hasTouch && !IsFinished(slot.record.phase))
        {
            slot.record.phase = HostTouch::kStationary;
            slot.record.deltaPosition = Vector2f();
            slot.frame = frame;
        }
    }
    // The readers look for the frame before the counter, so this frame's touches can be read only
    // once it has advanced.
    state.frameCounter = frame + 1;
    UpdateMouseEmulationFromTouches();
}

uint32_t GetInputFrameCounter()
{
    return GetTouchInputState().frameCounter;
}

// Includes touches that ended in the frame just closed, so their last phase can be read.
size_t GetActiveTouchCount()
{
    size_t count = 0;
    for (const TouchSlot& slot : GetTouchInputState().slots)
    {
        if (IsTouchOfCurrentFrame(slot))
            ++count;
    }
    return count;
}

// The index counts only the slots of the frame just closed, in table order: with slots 0 and 2 in
// use, index 1 gives slot 2. Past the last one the result is false and touch is left unchanged.
bool GetTouch(size_t index, Touch& touch)
{
    for (const TouchSlot& slot : GetTouchInputState().slots)
    {
        if (!IsTouchOfCurrentFrame(slot))
            continue;
        if (index == 0)
        {
            touch = slot.record;
            return true;
        }
        --index;
    }
    return false;
}

// Unlike GetActiveTouchCount this ignores the frame and leaves out finished touches; one whose end
// is still pending counts.
size_t CountLiveTouches()
{
    size_t count = 0;
    for (const TouchSlot& slot : GetTouchInputState().slots)
    {
        if (slot.hasTouch && !IsFinished(slot.record.phase))
            ++count;
    }
    return count;
}

void QueueAccelerationEvent(float x, float y, float z, double timestamp)
{
    TouchInputState& state = GetTouchInputState();
    // Old samples are dropped when the first one of a newer frame arrives, not when the frame
    // changes. Until then the queue and the last acceleration remain readable.
    if (state.lastSampleFrame != state.frameCounter)
        ClearAccelerationEvents();
    AccelerationEvent event;
    event.acceleration = Vector3f(x, y, z);
    // The first sample after start-up has no predecessor.
    event.deltaTime =
        state.lastSampleTimestamp > 0.0 ? static_cast<float>(timestamp - state.lastSampleTimestamp) : 0.0f;
    state.accelerationEvents.push_back(event);
    state.acceleration = event.acceleration;
    state.lastSampleTimestamp = timestamp;
    state.lastSampleFrame = state.frameCounter;
}

size_t GetAccelerationEventCount()
{
    return GetTouchInputState().accelerationEvents.size();
}

void GetAccelerationEvent(size_t index, AccelerationEvent& event)
{
    // The callers check the index; one past the queue still reads nothing outside it.
    const std::vector<AccelerationEvent>& events = GetTouchInputState().accelerationEvents;
    event = index < events.size() ? events[index] : AccelerationEvent();
}

Vector3f GetAcceleration()
{
    return GetTouchInputState().acceleration;
}

void ResumeInput()
{
}

// Asking for the orientation switches the notifications on, and they stay on until
// EndDeviceOrientationNotifications, which ShutdownTouchInput also calls.
int32_t GetDeviceOrientation()
{
    HostDevice& device = GetHostDevice();
    if (!device.generatesOrientationNotifications)
        device.generatesOrientationNotifications = true;
    return device.orientation;
}

void EndDeviceOrientationNotifications()
{
    HostDevice& device = GetHostDevice();
    if (device.generatesOrientationNotifications)
        device.generatesOrientationNotifications = false;
}

void SetMultiTouchEnabled(bool enabled)
{
    // Without an OpenGL view the request is dropped and not remembered, so it has to be made again
    // once the view exists.
    HostDevice& device = GetHostDevice();
    if (device.hasOpenGLView)
        device.multipleTouchEnabled = enabled;
}

bool IsMultiTouchEnabled()
{
    const HostDevice& device = GetHostDevice();
    return device.hasOpenGLView && device.multipleTouchEnabled;
}

// Turns a view point, already scaled, into screen coordinates for the current orientation. On a
// 320 by 480 portrait screen (10, 20) becomes (10, 460), and upside down (310, 20). On a 480 by
// 320 landscape screen the axes swap: landscape left gives (20, 10), and the default case (460,
// 310).
Vector2f ViewPointToScreen(const Vector2f& point)
{
    const ScreenState& screen = GetScreenState();
    const float width = static_cast<float>(screen.GetWidth());
    const float height = static_cast<float>(screen.GetHeight());
    switch (screen.GetOrientation())
    {
    case ScreenState::kPortrait:
        return Vector2f(point.x, height - point.y);
    case ScreenState::kPortraitUpsideDown:
        return Vector2f(width - point.x, point.y);
    case ScreenState::kLandscapeLeft:
        return Vector2f(point.y, point.x);
    default:
        return Vector2f(width - point.y, height - point.x);
    }
}
