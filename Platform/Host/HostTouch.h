// One touch as the host's window system reports it: the finger's identity, its location and
// previous location in view points, its phase, tap count and timestamp.
#pragma once

#include <cstdint>

struct HostTouch
{
    enum Phase : int32_t
    {
        kBegan = 0,
        kMoved = 1,
        kStationary = 2,
        kEnded = 3,
        kCancelled = 4,
    };

    // Stays the same for the whole life of one finger's touch; the host may reuse it later.
    uint64_t identity = 0;
    float x = 0.0f;
    float y = 0.0f;
    float previousX = 0.0f;
    float previousY = 0.0f;
    int32_t phase = kBegan;
    int32_t tapCount = 0;
    // Seconds since system start.
    double timestamp = 0.0;
};
