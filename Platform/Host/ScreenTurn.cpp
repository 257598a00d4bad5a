// The turns between the screen buffer, the shown picture and the device's view.
#include "Platform/Host/ScreenTurn.h"

#include <algorithm>
#include <cstring>

// Turns points and pixels of the shown picture back to the upright buffer. ViewPoint and
// TurnPixels both go through BufferCoordinates, so a touch and the pixel seen under it agree. That
// mapping works on fractions counted from the bottom, so callers scale by the shown size before it
// and by the short and long sides after it.
ScreenTurn::ScreenTurn(int orientation, int shortSide, int longSide)
    : m_Orientation(orientation >= 1 && orientation <= 4 ? orientation : 1), m_ShortSide(shortSide),
      m_LongSide(longSide)
{
}

int ScreenTurn::GetShownWidth() const
{
    return IsLandscape() ? m_LongSide : m_ShortSide;
}

int ScreenTurn::GetShownHeight() const
{
    return IsLandscape() ? m_ShortSide : m_LongSide;
}

// The engine turns its projection by -90 degrees for landscape left, +90 for landscape right
// and 180 upside down; this undoes it.
void ScreenTurn::BufferCoordinates(float shownX, float shownY, float& bufferX, float& bufferY) const
{
    switch (m_Orientation)
    {
    case 2:
        bufferX = 1.0f - shownX;
        bufferY = 1.0f - shownY;
        break;
    case 3:
        bufferX = shownY;
        bufferY = 1.0f - shownX;
        break;
    case 4:
        bufferX = 1.0f - shownY;
        bufferY = shownX;
        break;
    default:
        bufferX = shownX;
        bufferY = shownY;
        break;
    }
}

void ScreenTurn::ViewPoint(float shownX, float shownY, float& viewX, float& viewY) const
{
    float bufferX = 0.0f;
    float bufferY = 0.0f;
    // View points count from the top, so y is flipped before and after the turn. With sides 3 and
    // 5 in orientation 3, shown point (0.5, 0.5) becomes view point (2.5, 0.5).
    BufferCoordinates(shownX / static_cast<float>(GetShownWidth()),
                      1.0f - shownY / static_cast<float>(GetShownHeight()), bufferX, bufferY);
    viewX = bufferX * static_cast<float>(m_ShortSide);
    viewY = (1.0f - bufferY) * static_cast<float>(m_LongSide);
}

// The two arrays must be separate, since a turn reads pixels far from the one being written.
void ScreenTurn::TurnPixels(const uint8_t* buffer, uint8_t* shown) const
{
    const int width = GetShownWidth();
    const int height = GetShownHeight();
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // The buffer pixel whose centre lies under the shown pixel's centre.
            float u = 0.0f;
            float v = 0.0f;
            BufferCoordinates((static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                              (static_cast<float>(y) + 0.5f) / static_cast<float>(height), u, v);
            // The clamp keeps a rounded fraction of 1.0 from indexing one past the edge. With
            // sides 3 and 5 in orientation 3, shown pixel (0, 0) reads column 0, row 4.
            const int bx = std::clamp(static_cast<int>(u * static_cast<float>(m_ShortSide)), 0, m_ShortSide - 1);
            const int by = std::clamp(static_cast<int>(v * static_cast<float>(m_LongSide)), 0, m_LongSide - 1);
            std::memcpy(shown + (static_cast<size_t>(y) * width + x) * 4,
                        buffer + (static_cast<size_t>(by) * m_ShortSide + bx) * 4, 4);
        }
    }
}
