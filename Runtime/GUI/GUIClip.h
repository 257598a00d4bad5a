// The GUI clip stack: nested rectangles with scroll offsets that groups, scroll views and
// windows push, the GUI matrix, the conversion of points and rectangles between absolute GUI
// space and the innermost level, and (while repainting) the projection and clip rectangle
// that map the innermost level onto the screen.
#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>
#include <vector>

struct InputEvent;

class GUIClip
{
public:
    // Event types the stack looks at.
    enum : int32_t
    {
        kScrollWheel = 6,
        kRepaint = 7,
        kIgnore = 11,
        kUsed = 12,
    };

    // One nesting level.
    struct Entry
    {
        // In absolute GUI space, already cut to the parent.
        Rectf rect;
        // Where the level's own origin lies relative to rect's corner.
        Vector2f scrollShift;
        // The scroll offsets of this level and all its parents.
        Vector2f globalScrollShift;
        // The absolute position drawing treats as the level's origin.
        Vector2f drawShift;
    };

    GUIClip();

    // Starts a GUI pass with the root level; the matrix becomes the identity.
    void Begin(InputEvent& event, int32_t type);
    // Ends the pass, reporting unbalanced pushes and pops.
    void End(int32_t type);
    void EndThroughException();
    // Opens a level inside the current one (rect in the current level's space); drawShift
    // counts only with resetShift.
    void Push(InputEvent& event, int32_t type, const Rectf& rect, Vector2f scrollShift, const Vector2f& drawShift,
              bool resetShift);
    void Pop(InputEvent& event, int32_t type);
    // Re-derives the event's mouse, the visible rectangle and (repaint) the projection.
    void Reapply(InputEvent& event, int32_t type);
    void SetMatrix(InputEvent& event, int32_t type, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }

    Vector2f ClipPoint(const Vector2f& absolutePoint) const;
    Vector2f UnclipPoint(const Vector2f& localPoint) const;
    Rectf ClipRect(const Rectf& absoluteRect) const;
    Rectf UnclipRect(const Rectf& localRect) const;

    // A zero rectangle when the stack is empty.
    Rectf GetTopmostRect() const;
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    // Whether the mouse lies inside the innermost rectangle.
    bool GetEnabled() const { return m_MouseInside; }
    void SetEnabled(bool enabled) { m_MouseInside = enabled; }
    const Vector2f& GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }
    void SetAbsoluteMousePosition(const Vector2f& position) { m_AbsoluteMousePosition = position; }
    void SetAbsoluteGUIScroll(const Vector2f& offset) { m_AbsoluteGUIScroll = offset; }
    size_t GetDepth() const { return m_Stack.size(); }
    const Entry* GetTop() const { return m_Stack.empty() ? nullptr : &m_Stack.back(); }

    // Frees the stack at shutdown.
    void Destroy();

private:
    void Apply(InputEvent& event, int32_t type, const Entry& top);
    void LoadProjection(const Entry& top);

    std::vector<Entry> m_Stack;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_PreviousAbsoluteMousePosition;
    Vector2f m_AbsoluteGUIScroll;
    Rectf m_VisibleRect;
    bool m_MouseInside = false;
};

GUIClip& GetGUIClip();
