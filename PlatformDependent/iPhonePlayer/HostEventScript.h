// The headless player's input: life-cycle events, accelerometer samples, touches and typing
// into the on-screen keyboard read from a small text file, each line naming the frame before
// which it is delivered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Host/HostTouch.h"

struct HostEvent
{
    enum Kind
    {
        kResignActive,
        kBecomeActive,
        kEnterBackground,
        kEnterForeground,
        kMemoryWarning,
        kTerminate,
        kAcceleration,
        kTouch,
        // Characters typed into the open on-screen keyboard.
        kText,
        // One of the keyboard's editing keys.
        kKey,
    };

    // The keyboard's editing keys: Return finishes, Escape hides the keyboard without finishing,
    // Backspace takes back the last character.
    enum KeyboardKey : int32_t
    {
        kReturnKey,
        kEscapeKey,
        kBackspaceKey,
    };

    // Delivered before the frame with this number (frames count from 1, the first launch frame).
    int32_t frame = 0;
    Kind kind = kResignActive;
    // Acceleration x, y, z, or the touch's x and y in view points.
    float values[3] = {};
    // Touches only.
    int32_t phase = HostTouch::kBegan;
    uint64_t finger = 0;
    // Typed characters (UTF-8), or the editing key.
    std::string text;
    int32_t key = kReturnKey;
};

class HostEventScript
{
public:
    // Lines "<frame> <event> [arguments]"; blank lines and lines starting with '#' are skipped.
    // Events: resign, activate, background, foreground, memory-warning, terminate,
    // "accel <x> <y> <z>", "touch <began|moved|ended|cancelled> <finger> <x> <y>" (a point of
    // the screen as it is shown, from its top-left corner), "text <characters>" (the rest of
    // the line after one blank), "key <return|escape|backspace>".
    // False with the line's number and text in the error when a line is malformed.
    bool Parse(const std::string& text, std::string& error);
    bool Load(const std::string& path, std::string& error);

    // The events due before the frame, in file order; each is handed out once.
    std::vector<HostEvent> TakeEventsUpTo(int32_t frame);
    bool IsEmpty() const { return m_Next >= m_Events.size(); }

private:
    std::vector<HostEvent> m_Events;
    size_t m_Next = 0;
};
