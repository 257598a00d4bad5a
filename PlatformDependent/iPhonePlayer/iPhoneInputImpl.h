// Touch and accelerometer input of the player: a fixed table of 16 touch slots and a queue of
// acceleration events, both tied to an input frame counter that advances once per player frame.
// The front feeds the host's touches and samples between frames; scripts and the mouse
// emulation read the state during the frame. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "Platform/Host/HostTouch.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

constexpr int32_t kTouchSlotCount = 16;

// The script-visible touch record, 32 bytes.
struct Touch
{
    int32_t fingerId = 0;
    Vector2f position;
    Vector2f deltaPosition;
    float deltaTime = 0.0f;
    int32_t tapCount = 0;
    int32_t phase = 0;
};
static_assert(sizeof(Touch) == 32, "the script-visible touch record is 32 bytes");

// One entry of the touch table. The script-visible record comes first.
struct TouchSlot
{
    Touch record;
    // The host touch this slot follows, compared by identity; free while hasTouch is false.
    uint64_t touch = 0;
    bool hasTouch = false;
    uint32_t frame = 0;
    float timestamp = 0.0f;
    // 0, or the end or cancel that arrived in the frame in which the touch began.
    int32_t pendingPhase = 0;
};

// The script-visible acceleration event, 16 bytes: units of gravity and seconds since the
// previous sample.
struct AccelerationEvent
{
    Vector3f acceleration;
    float deltaTime = 0.0f;
};
static_assert(sizeof(AccelerationEvent) == 16, "the script-visible acceleration event is 16 bytes");

void InitTouchInput();
void ShutdownTouchInput();
// The touches of one host touch callback, and the event's set of all touches.
void ProcessTouches(std::span<const HostTouch> touches, std::span<const HostTouch> allTouches);
// Once per frame before the player loop, only while the player is not paused.
void AgeTouchPhases();
uint32_t GetInputFrameCounter();

// Touches of the current frame.
size_t GetActiveTouchCount();
// False when there are index or fewer touches in the current frame.
bool GetTouch(size_t index, Touch& touch);
// Slots holding a touch that has neither ended nor been cancelled.
size_t CountLiveTouches();

// Timestamp in seconds since system start.
void QueueAccelerationEvent(float x, float y, float z, double timestamp);
size_t GetAccelerationEventCount();
// The callers check the index; an index past the queue gives an empty event.
void GetAccelerationEvent(size_t index, AccelerationEvent& event);
Vector3f GetAcceleration();

// Nothing to do on this player when it leaves the paused state. (ResetInput, empty as
// well, lives with the level loading that calls it.)
void ResumeInput();

// The device's orientation (0 unknown, 1 portrait, 2 portrait upside down, 3 landscape left,
// 4 landscape right, 5 face up, 6 face down); the first call starts the device's orientation
// notifications, which shutdown ends.
int32_t GetDeviceOrientation();
void EndDeviceOrientationNotifications();
// The OpenGL view's multiple-touch setting; without the view the setter does nothing and the
// getter answers false.
void SetMultiTouchEnabled(bool enabled);
bool IsMultiTouchEnabled();

// A view point already multiplied by the content scale, to screen pixels with the origin at
// the bottom left, for the current screen orientation.
Vector2f ViewPointToScreen(const Vector2f& point);
