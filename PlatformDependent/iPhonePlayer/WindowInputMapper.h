// The window's mouse and keyboard as the device's input: the left button is one finger, the
// wheel and a right-button drag are a two-finger pinch, and keys stand for the device's
// life-cycle events and its tilt; minimising the window sends the application to the
// background. While the on-screen keyboard is open the keyboard types into it instead. The
// result is the same host events the headless event script gives, so both backends deliver
// input one way.
#pragma once

#include <SDL.h>

#include <vector>

#include "PlatformDependent/iPhonePlayer/HostEventScript.h"

class WindowInputMapper
{
public:
    // The left button's finger and the two fingers of a pinch.
    static constexpr uint64_t kMouseFinger = 0;
    static constexpr uint64_t kPinchFingers[2] = {1, 2};
    // Each pinch finger starts this many points beside the pinch's centre.
    static constexpr float kPinchRadius = 40.0f;
    static constexpr float kMinimumPinchRadius = 4.0f;
    // One wheel notch spreads the fingers by this factor (towards the user: brings them together).
    static constexpr float kWheelNotchFactor = 1.1f;
    // The wheel's pinch lifts its fingers after the wheel rested this long: long enough that
    // the notches of a slow turn, a few tenths of a second apart, make one pinch that keeps
    // spreading, where each notch on its own would only put the fingers down.
    static constexpr double kWheelRestSeconds = 0.75;
    // An arrow key tilts the device onto that edge: gravity pulls this much along its axis.
    static constexpr float kTilt = 1.0f;

    // Appends the host events the window event stands for; now is in seconds on any steady clock.
    void Map(const SDL_Event& event, double now, std::vector<HostEvent>& out);
    // After each frame: the wheel's pinch moves its fingers to what the wheel asked for since the
    // frame before, so that its touches begin, move and end in different frames, and lifts them
    // once the wheel rested.
    void AfterFrame(double now, std::vector<HostEvent>& out);
    // While typing, text and the editing keys go to the on-screen keyboard and no other key
    // stands for a device event.
    void SetTyping(bool typing) { m_Typing = typing; }
    bool IsTyping() const { return m_Typing; }

private:
    void MapButton(const SDL_MouseButtonEvent& button, bool down, std::vector<HostEvent>& out);
    void MapMotion(const SDL_MouseMotionEvent& motion, std::vector<HostEvent>& out);
    void MapWheel(const SDL_MouseWheelEvent& wheel, double now, std::vector<HostEvent>& out);
    void MapKey(const SDL_KeyboardEvent& key, bool down, std::vector<HostEvent>& out);
    void MapTypingKey(const SDL_KeyboardEvent& key, std::vector<HostEvent>& out) const;
    void MapWindow(const SDL_WindowEvent& window, std::vector<HostEvent>& out);
    void AppendPinch(int32_t phase, float radius, std::vector<HostEvent>& out) const;
    void AppendTilt(std::vector<HostEvent>& out) const;

    float m_PointerX = 0.0f;
    float m_PointerY = 0.0f;
    // The pinch: its centre, the fingers' distance from it, and what drives it.
    enum PinchSource
    {
        kNoPinch,
        kWheelPinch,
        kRightDragPinch,
    };
    PinchSource m_Pinch = kNoPinch;
    float m_PinchX = 0.0f;
    float m_PinchY = 0.0f;
    float m_PinchRadius = 0.0f;
    float m_WheelRadius = 0.0f;
    double m_LastWheel = 0.0;
    bool m_Paused = false;
    bool m_Background = false;
    bool m_Typing = false;
    // Arrow keys held: left, right, up, down.
    bool m_Arrows[4] = {};
};
