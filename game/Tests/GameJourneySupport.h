// What the shipped game's journeys share: the pinch of an event script, the check that a run
// logged no problem, and the pixels of a run's screenshot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/Tests/JourneyRun.h"

// An event script's two-finger pinch about (x, y), from one finger distance to another over the
// frames after the first.
std::string JourneyPinch(int firstFrame, int frames, float x, float y, float fromDistance, float toDistance);

// The run quit cleanly and its log names no error, warning or exception but the scripts' own lines.
void ExpectCleanJourney(const JourneyResult& result);

class JourneyScreenshot
{
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 480;

    // Empty when the file is missing, no PNG or not of the given size (by default the player's
    // upright screen).
    explicit JourneyScreenshot(const std::string& path, int width = kWidth, int height = kHeight);

    bool IsEmpty() const { return m_RGB.empty(); }
    // The red, green and blue of the pixel, the top row being 0.
    const uint8_t* At(int x, int y) const { return &m_RGB[3 * (static_cast<size_t>(y) * m_Width + x)]; }

private:
    int m_Width;
    std::vector<uint8_t> m_RGB;
};
