// The screenshot request and its service at the end of the frame: the window's pixels are read
// back as RGBA, reduced in place to RGB and encoded as PNG; the encoder writes the rows from the
// last to the first, so the bottom row the device reads first ends the file and the picture
// stands upright.
#include "Runtime/GfxDevice/CaptureScreenshot.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ImageReference.h"
#include "Runtime/Graphics/PNGCodec.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNameUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
std::string& PendingPath()
{
    static std::string path;
    return path;
}

// A plain relative name: no leading separator and no ".." component.
bool StaysInFolder(const std::string& name)
{
    if (name.empty() || name[0] == '/')
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

// Drops the alpha byte of every pixel, front to back, so the copy never overtakes its source.
void ConvertRGBAToRGBInPlace(std::vector<uint8_t>& pixels, size_t pixelCount)
{
    for (size_t i = 0; i < pixelCount; ++i)
    {
        pixels[i * 3 + 0] = pixels[i * 4 + 0];
        pixels[i * 3 + 1] = pixels[i * 4 + 1];
        pixels[i * 3 + 2] = pixels[i * 4 + 2];
    }
    pixels.resize(pixelCount * 3);
}
} // namespace

void CaptureScreenshot(const std::string& fileName)
{
    if (!StaysInFolder(fileName))
    {
        ErrorString("Screenshot file name '" + fileName + "' must be a relative path inside the Documents folder");
        return;
    }
    PendingPath() = AppendPathName(GetDocumentsDirectory(), fileName);
}

const std::string& GetPendingScreenshotPath()
{
    return PendingPath();
}

void CaptureScreenshotIfRequested()
{
    std::string& pending = PendingPath();
    if (pending.empty())
        return;
    const std::string path = std::move(pending);
    pending.clear();

    const ScreenManager& screen = GetScreenManager();
    const int width = screen.GetWidth();
    const int height = screen.GetHeight();
    const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> pixels(pixelCount * 4);
    if (!IsGfxDevice() || width <= 0 || height <= 0 || !GetGfxDevice().ReadPixels(0, 0, width, height, pixels.data()))
    {
        ErrorString("Failed to capture screen shot");
        return;
    }
    ConvertRGBAToRGBInPlace(pixels, pixelCount);
    const ImageReference image(width, height, width * 3, kTexFormatRGB24, pixels.data());
    std::vector<uint8_t> encoded;
    if (!EncodePNG(image, encoded) || !WriteBytesToFile(encoded.data(), static_cast<int64_t>(encoded.size()), path))
        ErrorString("Failed to store screen shot");
}
