// A rectangle of pixels in a texture format that views someone else's memory. Rows are
// stored bottom-up: row 0 is the bottom row of the picture.
#pragma once

#include "Runtime/Graphics/TextureFormat.h"

#include <cstdint>

class ImageReference
{
public:
    ImageReference() = default;
    // Pixels that fail the validity test (width and height above 0, format 1..8) are
    // dropped: the reference keeps its sizes and format but has null pixels.
    ImageReference(int width, int height, int rowBytes, TextureFormat format, void* pixels);

    TextureFormat GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Image; }
    uint8_t* GetRowPtr(int row) const { return m_Image + static_cast<intptr_t>(row) * m_RowBytes; }

    // A view of the sub-rectangle in the same memory, clamped to the image.
    ImageReference ClipImage(int x, int y, int width, int height) const;

    // Width and height above 0 and an uncompressed format the blitter knows (1..8).
    static bool IsValidLayout(int width, int height, TextureFormat format);

protected:
    TextureFormat m_Format = static_cast<TextureFormat>(0);
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    uint8_t* m_Image = nullptr;
};
