// How the device's screen is shown for a screen orientation. The screen buffer stays the way
// the device is built (short side wide, long side tall) and the engine draws into it turned;
// what a person sees is that buffer turned back: landscape orientations show it with width and
// height exchanged. This maps between the shown picture, the buffer and the device's view.
#pragma once

#include <cstdint>

class ScreenTurn
{
public:
    // Orientation 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape right; any
    // other value shows the buffer as it is.
    ScreenTurn(int orientation, int shortSide, int longSide);

    int GetShownWidth() const;
    int GetShownHeight() const;

    // The buffer's coordinates (0 to 1 from its bottom-left corner) under the shown picture's
    // coordinates (0 to 1 from its bottom-left corner).
    void BufferCoordinates(float shownX, float shownY, float& bufferX, float& bufferY) const;
    // The device's view point (from the top-left corner of the upright device, in points)
    // under a point of the shown picture (from its top-left corner).
    void ViewPoint(float shownX, float shownY, float& viewX, float& viewY) const;
    // The shown picture of RGBA pixels in rows from the bottom, from the buffer's pixels in rows
    // from the bottom (short side by long side); the shown picture has the shown width and
    // height.
    void TurnPixels(const uint8_t* buffer, uint8_t* shown) const;

private:
    bool IsLandscape() const { return m_Orientation == 3 || m_Orientation == 4; }

    int m_Orientation;
    int m_ShortSide;
    int m_LongSide;
};
