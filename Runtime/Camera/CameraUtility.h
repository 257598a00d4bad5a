// Screen-space helpers of the cameras, the GUI and the image filters: rounding rectangles to
// pixels, turning them for the screen orientation, viewports, pixel and full-screen matrices
// and the perspective divide.
#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

// x and y rounded to the nearest integer (halves up), width and height truncated after adding
// 0.5. out is (x, y, width, height).
void RoundRectToPixels(const Rectf& rect, int out[4]);
// Turns an (x, y, width, height) rectangle from the camera's frame into the device's: with the
// screen as the target, landscape orientations swap the axes.
void FlipRectForScreen(int rect[4]);
// Rounded to pixels, turned for the screen and made the device viewport.
void SetGLViewport(const Rectf& rect);
// An orthographic projection in pixels of the rectangle (z from -1 to 100); the identity view
// when loadIdentityView is set.
void LoadPixelMatrix(const Rectf& rect, bool loadIdentityView, bool flip);
// The unit square as the whole viewport, with an identity view.
void LoadFullScreenOrtho(float zNear, float zFar, bool noOffset);
// Applies the matrix with the perspective divide; false (and (0, 0, 0)) when w is about 0.
bool PerspectiveMultiplyPoint(const Matrix4x4f& matrix, const Vector3f& point, Vector3f& result);
