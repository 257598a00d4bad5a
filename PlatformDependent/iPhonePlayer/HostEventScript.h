// The headless player's input: life-cycle events, accelerometer samples and touches read from
// a small text file, each line naming the frame before which it is delivered.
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
    };

    // Delivered before the frame with this number (frames count from 1, the first launch frame).
    int32_t frame = 0;
    Kind kind = kResignActive;
    // Acceleration x, y, z, or the touch's x and y in view points.
    float values[3] = {};
    // Touches only.
    int32_t phase = HostTouch::kBegan;
    uint64_t finger = 0;
};

class HostEventScript
{
public:
    // Lines "<frame> <event> [arguments]"; blank lines and lines starting with '#' are skipped.
    // Events: resign, activate, background, foreground, memory-warning, terminate,
    // "accel <x> <y> <z>", "touch <began|moved|ended|cancelled> <finger> <x> <y>".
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
