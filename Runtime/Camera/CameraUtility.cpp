// Screen-space helpers of the cameras: pixel rounding, screen turning, viewports and matrices.
#include "Runtime/Camera/CameraUtility.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/ScreenManager.h"

#include <cmath>
#include <utility>

// Converts camera rectangles to device pixels and loads the matrices for drawing in screen space.
// SetGLViewport chains the first two helpers: it rounds to integers, then turns the result for the
// screen, so the flip and axis swap work on whole pixels. The matrix loaders change the device's
// projection, and LoadPixelMatrix leaves the view matrix alone unless asked.
void RoundRectToPixels(const Rectf& rect, int out[4])
{
    out[0] = static_cast<int>(std::floor(rect.x + 0.5f));
    out[1] = static_cast<int>(std::floor(rect.y + 0.5f));
    // The size is rounded on its own, not from the right edge: x 0.4 with width 10.4 gives 0 and
    // 10, though the edge at 10.8 would round to 11.
    out[2] = static_cast<int>(rect.width + 0.5f);
    out[3] = static_cast<int>(rect.height + 0.5f);
}

void FlipRectForScreen(int rect[4])
{
    if (RenderTexture::GetActive() != nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    if (!device.UsesOpenGLTextureCoords() || device.IsRenderingToTexture())
    {
        // A negative height is normalised before the flip: y 110 with height -100 becomes y 10
        // with height 100. On a screen 480 high the flip then gives 480 - 110 = 370.
        if (rect[3] < 0)
        {
            rect[1] += rect[3];
            rect[3] = -rect[3];
        }
        rect[1] = GetScreenManager().GetHeight() - (rect[1] + rect[3]);
    }
    const int orientation = GetScreenManager().GetOrientation();
    if (orientation == 3 || orientation == 4)
    {
        std::swap(rect[0], rect[1]);
        std::swap(rect[2], rect[3]);
    }
}

void SetGLViewport(const Rectf& rect)
{
    int viewport[4];
    RoundRectToPixels(rect, viewport);
    FlipRectForScreen(viewport);
    GetGfxDevice().SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

// This device never needs a half-texel offset, so the flip flag has nothing to negate.
void LoadPixelMatrix(const Rectf& rect, bool loadIdentityView, bool /*flip*/)
{
    Matrix4x4f projection;
    projection.SetOrthoMatrix(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(projection);
    if (loadIdentityView)
        device.SetViewMatrix(Matrix4x4f::identity);
}

void LoadFullScreenOrtho(float zNear, float zFar, bool /*noOffset*/)
{
    Matrix4x4f projection;
    projection.SetOrthoMatrix(0.0f, 1.0f, 0.0f, 1.0f, zNear, zFar);
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
}

bool PerspectiveMultiplyPoint(const Matrix4x4f& m, const Vector3f& p, Vector3f& result)
{
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Only a w near zero is refused. A negative w passes and flips the signs: (4, 2, 6) with w =
    // -2 gives (-2, -1, -3) and true.
    if (std::fabs(w) <= 1.0e-7f)
    {
        result = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    const float invW = 1.0f / w;
    result = m.MultiplyPoint3(p) * invW;
    return true;
}
