// The shown picture of the upright screen buffer in each orientation: its size, and that the
// pixel seen at a point is the buffer's pixel under the device's view point a touch there has.
#include "Platform/Host/ScreenTurn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
TEST(ScreenTurnTest, TheShownPictureShowsWhatLiesUnderTheTouchedViewPoint)
{
    constexpr int kShort = 3;
    constexpr int kLong = 5;
    // Every buffer pixel (rows from the bottom) holds its own index.
    std::vector<uint8_t> buffer(kShort * kLong * 4);
    for (int i = 0; i < kShort * kLong; ++i)
        buffer[i * 4] = static_cast<uint8_t>(i);

    struct Case
    {
        int orientation;
        int width;
        int height;
    };
    for (const Case c : {Case{1, 3, 5}, Case{2, 3, 5}, Case{3, 5, 3}, Case{4, 5, 3}, Case{0, 3, 5}})
    {
        const ScreenTurn turn(c.orientation, kShort, kLong);
        ASSERT_EQ(turn.GetShownWidth(), c.width) << c.orientation;
        ASSERT_EQ(turn.GetShownHeight(), c.height) << c.orientation;
        std::vector<uint8_t> shown(buffer.size());
        turn.TurnPixels(buffer.data(), shown.data());
        for (int y = 0; y < c.height; ++y)
        {
            for (int x = 0; x < c.width; ++x)
            {
                // A touch at the centre of the shown pixel (y from the top)...
                float viewX = 0.0f;
                float viewY = 0.0f;
                turn.ViewPoint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, viewX, viewY);
                const int column = static_cast<int>(std::floor(viewX));
                const int rowFromTop = static_cast<int>(std::floor(viewY));
                const int expected = (kLong - 1 - rowFromTop) * kShort + column;
                // ...lands on the pixel the picture shows there (its rows from the bottom).
                const int shownIndex = (c.height - 1 - y) * c.width + x;
                EXPECT_EQ(shown[shownIndex * 4], expected) << c.orientation << " at " << x << "," << y;
            }
        }
    }
}
} // namespace
