// What the shipped game's journeys share.
#include "game/Tests/GameJourneySupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <sstream>

// Each finger stands half the distance from x. With 40 frames from frame 80, x 160 and distances
// 60 to 220, they start at 130 and 190, reach 50 and 270 at frame 120 and lift at 121.
std::string JourneyPinch(int firstFrame, int frames, float x, float y, float fromDistance, float toDistance)
{
    std::ostringstream events;
    const auto fingers = [&](int frame, const char* phase, float distance) {
        events << frame << " touch " << phase << " 0 " << x - distance / 2 << ' ' << y << '\n'
               << frame << " touch " << phase << " 1 " << x + distance / 2 << ' ' << y << '\n';
    };
    fingers(firstFrame, "began", fromDistance);
    for (int i = 1; i <= frames; ++i)
        fingers(firstFrame + i, "moved", fromDistance + (toDistance - fromDistance) * i / frames);
    fingers(firstFrame + frames + 1, "ended", toDistance);
    return events.str();
}

void ExpectCleanJourney(const JourneyResult& result)
{
    EXPECT_EQ(result.status, 0) << result.log;
    for (const std::string& line : result.ProblemLines())
    {
        // The first letters are left out so that "Error" and "error" both match.
        for (const char* fault : {"rror", "arning", "xception"})
            EXPECT_EQ(line.find(fault), std::string::npos) << line;
    }
}

JourneyScreenshot::JourneyScreenshot(const std::string& path, int width, int height) : m_Width(width)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return;
    // Three bytes a pixel, as At() counts them; PNG_IMAGE_SIZE below depends on this.
    image.format = PNG_FORMAT_RGB;
    if (static_cast<int>(image.width) != width || static_cast<int>(image.height) != height)
    {
        png_image_free(&image);
        return;
    }
    m_RGB.resize(PNG_IMAGE_SIZE(image));
    // A failed decode may leave part of the picture, so the buffer is emptied for IsEmpty().
    if (!png_image_finish_read(&image, nullptr, m_RGB.data(), 0, nullptr))
        m_RGB.clear();
}
