// The window's mouse and keys turned into touches, life-cycle events and accelerometer samples.
#include "PlatformDependent/iPhonePlayer/WindowInputMapper.h"

#include <algorithm>
#include <cmath>

namespace
{
// Pinch fingers stay within the window's reach.
constexpr float kMaximumPinchRadius = 1000.0f;

HostEvent MakeEvent(HostEvent::Kind kind)
{
    HostEvent event;
    event.kind = kind;
    return event;
}

HostEvent MakeTouch(uint64_t finger, int32_t phase, float x, float y)
{
    HostEvent event = MakeEvent(HostEvent::kTouch);
    event.finger = finger;
    event.phase = phase;
    event.values[0] = x;
    event.values[1] = y;
    return event;
}

float ClampRadius(float radius)
{
    return std::clamp(radius, WindowInputMapper::kMinimumPinchRadius, kMaximumPinchRadius);
}
} // namespace

void WindowInputMapper::Map(const SDL_Event& event, double now, std::vector<HostEvent>& out)
{
    switch (event.type)
    {
    case SDL_QUIT:
        out.push_back(MakeEvent(HostEvent::kTerminate));
        break;
    case SDL_WINDOWEVENT:
        MapWindow(event.window, out);
        break;
    case SDL_TEXTINPUT:
        if (m_Typing)
        {
            HostEvent text = MakeEvent(HostEvent::kText);
            text.text = event.text.text;
            out.push_back(text);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        MapButton(event.button, true, out);
        break;
    case SDL_MOUSEBUTTONUP:
        MapButton(event.button, false, out);
        break;
    case SDL_MOUSEMOTION:
        MapMotion(event.motion, out);
        break;
    case SDL_MOUSEWHEEL:
        MapWheel(event.wheel, now, out);
        break;
    case SDL_KEYDOWN:
        MapKey(event.key, true, out);
        break;
    case SDL_KEYUP:
        MapKey(event.key, false, out);
        break;
    default:
        break;
    }
}

// Focus resigns and activates; minimising goes to the background and restoring comes back (the
// device's order of events around them is the delivery's business).
void WindowInputMapper::MapWindow(const SDL_WindowEvent& window, std::vector<HostEvent>& out)
{
    switch (window.event)
    {
    case SDL_WINDOWEVENT_CLOSE:
        out.push_back(MakeEvent(HostEvent::kTerminate));
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        out.push_back(MakeEvent(HostEvent::kResignActive));
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (!m_Background)
            out.push_back(MakeEvent(HostEvent::kBecomeActive));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        m_Background = true;
        out.push_back(MakeEvent(HostEvent::kEnterBackground));
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (m_Background)
            out.push_back(MakeEvent(HostEvent::kEnterForeground));
        m_Background = false;
        break;
    default:
        break;
    }
}

void WindowInputMapper::MapButton(const SDL_MouseButtonEvent& button, bool down, std::vector<HostEvent>& out)
{
    m_PointerX = static_cast<float>(button.x);
    m_PointerY = static_cast<float>(button.y);
    if (button.button == SDL_BUTTON_LEFT)
    {
        out.push_back(MakeTouch(kMouseFinger, down ? HostTouch::kBegan : HostTouch::kEnded, m_PointerX, m_PointerY));
        return;
    }
    if (button.button != SDL_BUTTON_RIGHT)
        return;
    if (down)
    {
        // The right button's pinch replaces one the wheel is making.
        if (m_Pinch != kNoPinch)
            AppendPinch(HostTouch::kEnded, m_PinchRadius, out);
        m_Pinch = kRightDragPinch;
        m_PinchX = m_PointerX;
        m_PinchY = m_PointerY;
        m_PinchRadius = kPinchRadius;
        AppendPinch(HostTouch::kBegan, m_PinchRadius, out);
    }
    else if (m_Pinch == kRightDragPinch)
    {
        AppendPinch(HostTouch::kEnded, m_PinchRadius, out);
        m_Pinch = kNoPinch;
    }
}

// Dragging to the right spreads the right button's fingers, to the left brings them together.
void WindowInputMapper::MapMotion(const SDL_MouseMotionEvent& motion, std::vector<HostEvent>& out)
{
    m_PointerX = static_cast<float>(motion.x);
    m_PointerY = static_cast<float>(motion.y);
    if ((motion.state & SDL_BUTTON_LMASK) != 0)
        out.push_back(MakeTouch(kMouseFinger, HostTouch::kMoved, m_PointerX, m_PointerY));
    if (m_Pinch == kRightDragPinch && (motion.state & SDL_BUTTON_RMASK) != 0)
    {
        m_PinchRadius = ClampRadius(kPinchRadius + (m_PointerX - m_PinchX));
        AppendPinch(HostTouch::kMoved, m_PinchRadius, out);
    }
}

// The wheel's pinch is centred on the pointer; scrolling away from the user spreads the fingers.
void WindowInputMapper::MapWheel(const SDL_MouseWheelEvent& wheel, double now, std::vector<HostEvent>& out)
{
    if (m_Pinch == kRightDragPinch || wheel.y == 0)
        return;
    const int notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    if (m_Pinch == kNoPinch)
    {
        m_Pinch = kWheelPinch;
        m_PinchX = m_PointerX;
        m_PinchY = m_PointerY;
        m_PinchRadius = kPinchRadius;
        m_WheelRadius = kPinchRadius;
        AppendPinch(HostTouch::kBegan, m_PinchRadius, out);
    }
    m_WheelRadius = ClampRadius(m_WheelRadius * std::pow(kWheelNotchFactor, static_cast<float>(notches)));
    m_LastWheel = now;
}

void WindowInputMapper::AfterFrame(double now, std::vector<HostEvent>& out)
{
    if (m_Pinch != kWheelPinch)
        return;
    if (m_WheelRadius != m_PinchRadius)
    {
        m_PinchRadius = m_WheelRadius;
        AppendPinch(HostTouch::kMoved, m_PinchRadius, out);
    }
    else if (now - m_LastWheel >= kWheelRestSeconds)
    {
        AppendPinch(HostTouch::kEnded, m_PinchRadius, out);
        m_Pinch = kNoPinch;
    }
}

// Return finishes, Escape hides the keyboard, Backspace (repeating while held) takes back a
// character; the typed characters themselves come as text.
void WindowInputMapper::MapTypingKey(const SDL_KeyboardEvent& key, std::vector<HostEvent>& out) const
{
    HostEvent event = MakeEvent(HostEvent::kKey);
    const SDL_Keycode code = key.keysym.sym;
    if (code == SDLK_BACKSPACE)
        event.key = HostEvent::kBackspaceKey;
    else if (key.repeat != 0)
        return;
    else if (code == SDLK_RETURN || code == SDLK_KP_ENTER)
        event.key = HostEvent::kReturnKey;
    else if (code == SDLK_ESCAPE)
        event.key = HostEvent::kEscapeKey;
    else
        return;
    out.push_back(event);
}

// P pauses and resumes, B goes to the background and comes back, M is a memory warning; the
// arrow keys tilt the device while they are held.
void WindowInputMapper::MapKey(const SDL_KeyboardEvent& key, bool down, std::vector<HostEvent>& out)
{
    if (m_Typing)
    {
        if (down)
            MapTypingKey(key, out);
        return;
    }
    const SDL_Keycode code = key.keysym.sym;
    const int arrow = code == SDLK_LEFT ? 0 : code == SDLK_RIGHT ? 1 : code == SDLK_UP ? 2 : code == SDLK_DOWN ? 3 : -1;
    if (arrow >= 0)
    {
        if (m_Arrows[arrow] != down)
        {
            m_Arrows[arrow] = down;
            AppendTilt(out);
        }
        return;
    }
    if (!down || key.repeat != 0)
        return;
    if (code == SDLK_p)
    {
        m_Paused = !m_Paused;
        out.push_back(MakeEvent(m_Paused ? HostEvent::kResignActive : HostEvent::kBecomeActive));
    }
    else if (code == SDLK_b)
    {
        m_Background = !m_Background;
        out.push_back(MakeEvent(m_Background ? HostEvent::kEnterBackground : HostEvent::kEnterForeground));
    }
    else if (code == SDLK_m)
    {
        out.push_back(MakeEvent(HostEvent::kMemoryWarning));
    }
}

// The two fingers on the horizontal line through the pinch's centre.
void WindowInputMapper::AppendPinch(int32_t phase, float radius, std::vector<HostEvent>& out) const
{
    out.push_back(MakeTouch(kPinchFingers[0], phase, m_PinchX - radius, m_PinchY));
    out.push_back(MakeTouch(kPinchFingers[1], phase, m_PinchX + radius, m_PinchY));
}

// Gravity of a device lying face up, tilted by the held arrows onto an edge, in the device's
// axes (x to the right, y to the top): the left arrow stands it on its left edge (landscape
// left), the right arrow on its right edge, the up arrow upright (portrait) and the down arrow
// on its top edge (upside down).
void WindowInputMapper::AppendTilt(std::vector<HostEvent>& out) const
{
    HostEvent event = MakeEvent(HostEvent::kAcceleration);
    const float x = (m_Arrows[1] ? kTilt : 0.0f) - (m_Arrows[0] ? kTilt : 0.0f);
    const float y = (m_Arrows[3] ? kTilt : 0.0f) - (m_Arrows[2] ? kTilt : 0.0f);
    event.values[0] = x;
    event.values[1] = y;
    event.values[2] = -std::sqrt(std::max(0.0f, 1.0f - x * x - y * y));
    out.push_back(event);
}
