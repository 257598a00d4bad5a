// Small PNG and JPEG files made in the tests with libpng and libjpeg directly.
#pragma once

#include <cstdint>
#include <vector>

struct PNGTestImage
{
    int width = 0;
    int height = 0;
    int bitDepth = 8;
    int colorType = 0; // PNG_COLOR_TYPE_*
    bool interlaced = false;
    // Rows top first, packed as the PNG stores them (bytes per row from width and depth).
    std::vector<std::vector<uint8_t>> rows;
    // Palette entries r, g, b; and transparency bytes (palette alphas, or the 16-bit gray/RGB key).
    std::vector<uint8_t> palette;
    std::vector<uint8_t> transparency;
    double gamma = 0.0;
};

std::vector<uint8_t> MakePNG(const PNGTestImage& image);

// A PNG whose header claims width x height, with one tiny IDAT (the data does not match).
std::vector<uint8_t> MakePNGWithDeclaredSize(uint32_t width, uint32_t height);

// components 1 (grayscale), 3 (RGB) or 4 (CMYK); pixels top row first.
std::vector<uint8_t> MakeJPEG(int width, int height, int components, const std::vector<uint8_t>& pixels, int quality,
                              bool progressive = false);
