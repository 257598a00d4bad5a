// The GUI clip stack, its point and rectangle conversions and the GUI projection.
#include "Runtime/GUI/GUIClip.h"

#include "Runtime/GUI/GUIDrawingState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// The root level reaches far beyond any screen.
constexpr float kRootOrigin = -10000.0f;
// Together with the origin this makes the root span -10000 to 30000 on both axes.
constexpr float kRootSize = 40000.0f;

// Treats the GUI point as lying in the plane z = 0 and drops the resulting z.
Vector2f TransformPoint(const Matrix4x4f& matrix, const Vector2f& point)
{
    const Vector3f result = matrix.MultiplyPoint3(Vector3f(point.x, point.y, 0.0f));
    return Vector2f(result.x, result.y);
}

// Point times matrix with the division by w.
Vector2f PerspectiveTransformPoint(const Matrix4x4f& matrix, const Vector2f& point)
{
    const float x = point.x;
    const float y = point.y;
    // The matrix is stored column by column, so elements 3, 7 and 15 belong to its bottom row. The
    // third column is left out because z is 0.
    const float w = matrix[3] * x + matrix[7] * y + matrix[15];
    const float rx = matrix[0] * x + matrix[4] * y + matrix[12];
    const float ry = matrix[1] * x + matrix[5] * y + matrix[13];
    // A point with w = 0 has no finite image; it is returned undivided to keep infinities out of
    // the mouse position.
    if (w == 0.0f)
        return Vector2f(rx, ry);
    return Vector2f(rx / w, ry / w);
}

std::string BalanceMessage(const char* what, int32_t type)
{
    return std::string("GUI Error: You are ") + what +
           " more GUIClips than you are popping. Make sure they are balanced (type:" + std::to_string(type) + ")";
}
} // namespace

GUIClip::GUIClip()
{
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
}

// One clip stack serves the whole process, created at the first call.
GUIClip& GetGUIClip()
{
    static GUIClip clip;
    return clip;
}

// Takes a screen point into the top level's coordinates: first the GUI matrix is undone, then the
// level's origin and scroll are subtracted. For a level at (100, 50) scrolled by (0, -30), the
// point (120, 90) becomes (20, 70). Without a level the result is (0, 0).
Vector2f GUIClip::ClipPoint(const Vector2f& absolutePoint) const
{
    if (m_Stack.empty())
        return Vector2f(0.0f, 0.0f);
    const Entry& top = m_Stack.back();
    const Vector2f q = PerspectiveTransformPoint(m_InverseMatrix, absolutePoint);
    return Vector2f(q.x - top.rect.x - top.scrollShift.x, q.y - top.rect.y - top.scrollShift.y);
}

// With the identity matrix this takes ClipPoint's result back: (20, 70) in the level above gives
// (120, 90).
Vector2f GUIClip::UnclipPoint(const Vector2f& localPoint) const
{
    if (m_Stack.empty())
        return Vector2f(0.0f, 0.0f);
    const Entry& top = m_Stack.back();
    const Vector2f q = TransformPoint(m_Matrix, localPoint);
    return Vector2f(q.x + top.scrollShift.x + top.rect.x, q.y + top.scrollShift.y + top.rect.y);
}

Rectf GUIClip::ClipRect(const Rectf& absoluteRect) const
{
    if (m_Stack.empty())
        return Rectf();
    const Entry& top = m_Stack.back();
    return Rectf(absoluteRect.x - top.globalScrollShift.x - top.rect.x,
                 absoluteRect.y - top.globalScrollShift.y - top.rect.y, absoluteRect.width, absoluteRect.height);
}

Rectf GUIClip::UnclipRect(const Rectf& localRect) const
{
    if (m_Stack.empty())
        return Rectf();
    const Entry& top = m_Stack.back();
    return Rectf(localRect.x + top.scrollShift.x + top.rect.x, localRect.y + top.scrollShift.y + top.rect.y,
                 localRect.width, localRect.height);
}

Rectf GUIClip::GetTopmostRect() const
{
    return m_Stack.empty() ? Rectf() : m_Stack.back().rect;
}

// Starts the stack for one event and must come before any Push. It drops leftover levels and
// resets the matrix, so neither carries over from the event before.
void GUIClip::Begin(InputEvent& event, int32_t type)
{
    // The absolute positions are saved because Apply overwrites the event's own with level
    // coordinates, and each later level has to start from the absolute ones.
    m_AbsoluteMousePosition = event.mousePosition;
    m_PreviousAbsoluteMousePosition = event.mousePosition - event.delta;
    m_Stack.clear();
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
    Entry root;
    root.rect = Rectf(kRootOrigin, kRootOrigin, kRootSize, kRootSize);
    // The shift cancels the root's far origin, -10000 + 10000 = 0, so root coordinates equal
    // screen coordinates when there is no GUI scroll.
    root.scrollShift = m_AbsoluteGUIScroll + Vector2f(-kRootOrigin, -kRootOrigin);
    root.drawShift = Vector2f(0.0f, 0.0f);
    root.globalScrollShift = m_AbsoluteGUIScroll;
    m_Stack.push_back(root);
    Apply(event, type, m_Stack.back());
}

// One remaining level, the root, is the balanced case. Ignored and used events drop one level
// without a balance check. Otherwise extra levels or an empty stack are reported; levels still
// left are cleared by the next Begin.
void GUIClip::End(int32_t type)
{
    const size_t count = m_Stack.size();
    if (count == 1 || type == kIgnore || type == kUsed)
    {
        if (!m_Stack.empty())
            m_Stack.pop_back();
        return;
    }
    if (count > 1)
    {
        ErrorString(BalanceMessage("pushing", type));
        m_Stack.pop_back();
        return;
    }
    ErrorString(std::string("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are "
                            "balanced (type:") +
                std::to_string(type) + ")");
}

// Drops all levels without a balance message, unlike End.
void GUIClip::EndThroughException()
{
    m_Stack.clear();
}

// Opens a level inside the top one. The rectangle is given in the parent's scrolled coordinates,
// turned into absolute ones and cut to the parent's rectangle.
void GUIClip::Push(InputEvent& event, int32_t type, const Rectf& rect, Vector2f scrollShift, const Vector2f& drawShift,
                   bool resetShift)
{
    if (m_Stack.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    // A copy, because push_back below may move the entries and leave a reference dangling.
    const Entry parent = m_Stack.back();
    const float x0 = rect.x + parent.rect.x + parent.scrollShift.x;
    const float x1 = x0 + rect.width;
    const float y0 = rect.y + parent.rect.y + parent.scrollShift.y;
    const float y1 = y0 + rect.height;

    float left = x0;
    if (x0 < parent.rect.x)
    {
        // The part cut off at the left goes into the scroll, so the content stays in place. With
        // the parent at 100 and x0 = 80 the level starts at 100 with shift -20, and local 0 is
        // still at 80.
        scrollShift.x += x0 - parent.rect.x;
        left = parent.rect.x;
    }
    float top = y0;
    if (y0 < parent.rect.y)
    {
        scrollShift.y += y0 - parent.rect.y;
        top = parent.rect.y;
    }
    const float right = std::min(x1, parent.rect.x + parent.rect.width);
    const float bottom = std::min(y1, parent.rect.y + parent.rect.height);

    Entry entry;
    // A level wholly outside its parent gets size 0 and not a negative one: with the parent ending
    // at 200 and the child starting at 250, right is raised to 250.
    entry.rect = Rectf(left, top, std::max(right, left) - left, std::max(bottom, top) - top);
    entry.scrollShift = scrollShift;
    entry.globalScrollShift = parent.globalScrollShift + scrollShift;
    // A reset makes the level's own origin, plus the given shift, the new drawing origin, which
    // LoadProjection subtracts. Other levels inherit the parent's, so they are drawn at their
    // place within it.
    entry.drawShift =
        resetShift ? Vector2f(left + scrollShift.x + drawShift.x, top + scrollShift.y + drawShift.y) : parent.drawShift;
    m_Stack.push_back(entry);
    Apply(event, type, m_Stack.back());
}

// The root cannot be popped here; that is left to End. Applying the parent again restores its
// mouse position, visible rectangle and projection.
void GUIClip::Pop(InputEvent& event, int32_t type)
{
    if (m_Stack.size() <= 1)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Stack.pop_back();
    Apply(event, type, m_Stack.back());
}

void GUIClip::Reapply(InputEvent& event, int32_t type)
{
    if (!m_Stack.empty())
        Apply(event, type, m_Stack.back());
}

// The inverse is computed before anything is stored, so a matrix that cannot be inverted leaves
// the old pair in force and the two members keep matching.
void GUIClip::SetMatrix(InputEvent& event, int32_t type, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    if (!InvertMatrix4x4(matrix, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
                    "scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    Reapply(event, type);
}

// Brings the event, the visible rectangle and the projection in line with the top level. ClipPoint
// reads the stack itself, so the entry must already be on top when this runs.
void GUIClip::Apply(InputEvent& event, int32_t type, const Entry& top)
{
    const Vector2f absolute = m_AbsoluteMousePosition;
    event.mousePosition = ClipPoint(absolute);
    // The level's rectangle is in absolute coordinates before the GUI matrix, so the mouse is
    // tested there and not in level coordinates.
    const Vector2f unscaled = PerspectiveTransformPoint(m_InverseMatrix, absolute);
    m_MouseInside = top.rect.Contains(unscaled.x, unscaled.y);
    // A wheel event's delta is the scroll amount, not a mouse movement, so it is kept. For other
    // events both ends are converted, so under a scale of 2 a movement of 10 pixels gives a delta
    // of 5.
    if (type != kScrollWheel)
        event.delta = event.mousePosition - ClipPoint(m_PreviousAbsoluteMousePosition);
    // In level coordinates the visible part starts at the negated scroll: a shift of -30 shows the
    // content from 30 on.
    m_VisibleRect = Rectf(-top.scrollShift.x, -top.scrollShift.y, top.rect.width, top.rect.height);
    // Without a device (a run that draws nothing) there is no projection to load.
    if (type == kRepaint && IsGfxDevice())
        LoadProjection(top);
}

void GUIClip::LoadProjection(const Entry& top)
{
    const ScreenManager& screen = GetScreenManager();
    // At least 1, since the scales below divide by the screen size.
    const float screenWidth = static_cast<float>(std::max(screen.GetWidth(), 1));
    const float screenHeight = static_cast<float>(std::max(screen.GetHeight(), 1));
    // Whole pixels of the level's size; a level without area keeps a unit extent so that the
    // projection stays finite (the clip rectangle hides everything in it anyway).
    const float W = std::floor(top.rect.width + 0.5f);
    const float H = std::floor(top.rect.height + 0.5f);
    // The scale is the rounded level size over the screen size, so the level size cancels against
    // the projection's extent and one GUI unit covers one screen pixel. Negative sizes are raised
    // to 0 before the unsigned cast, which is undefined for them.
    const float sx = static_cast<float>(static_cast<unsigned>(std::max(0.0f, top.rect.width) + 0.5f)) / screenWidth;
    const float sy = static_cast<float>(static_cast<unsigned>(std::max(0.0f, top.rect.height) + 0.5f)) / screenHeight;

    // Rounding the drawing offset to whole units keeps a level at a fractional position from
    // shifting its content by part of a pixel.
    const float ix = std::floor(top.rect.x - top.drawShift.x + 0.5f);
    const float iy = std::floor(top.rect.y - top.drawShift.y + 0.5f);
    const Vector3f t = m_Matrix.MultiplyPoint3(Vector3f(ix, iy, 0.0f));
    Matrix4x4f levelToScreen;
    levelToScreen.SetScaleMatrix(Vector3f(sx, sy, 1.0f));
    levelToScreen.SetPosition(Vector3f(t.x * sx, t.y * sy, 0.0f));

    GetGfxDevice().SetViewport(0, 0, static_cast<int>(screenWidth), static_cast<int>(screenHeight));
    SetGUIClipRect(m_VisibleRect);

    const Vector3f o = m_Matrix.MultiplyPoint3(Vector3f(-top.scrollShift.x, -top.scrollShift.y, 0.0f));
    const float ox = o.x * sx;
    const float oy = o.y * sy;
    Matrix4x4f ortho;
    // Bottom is the larger y and top the smaller, so y grows downwards as GUI coordinates do.
    ortho.SetOrthoMatrix(ox, ox + std::max(W, 1.0f), oy + std::max(H, 1.0f), oy, -1.0f, 100.0f);
    const Matrix4x4f projection = ortho * (levelToScreen * m_Matrix);
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(projection);
    // The projection already holds the level's offset and the GUI matrix, so the view must add
    // nothing.
    device.SetViewMatrix(Matrix4x4f::identity);
}

// Clearing alone keeps the vector's memory. The single instance lives until the process ends, so
// shrinking asks for that memory back earlier.
void GUIClip::Destroy()
{
    m_Stack.clear();
    m_Stack.shrink_to_fit();
}
