// Internal calls of VorixEngine.GUIClip: the clip stack, its conversions and the GUI matrix.
// Calls that take the current event work on its pointer fields and write the re-derived mouse
// position and delta back into it.
#include "Runtime/Export/EventBindings.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIDrawingState.h"
#include "Runtime/Input/InputEvent.h"

namespace
{
// The native view of a managed event for one clip-stack call; an event that is not the
// engine's (or none) gives a scratch record that is not written back.
class ClipEventScope
{
public:
    explicit ClipEventScope(MonoObject* event) : m_Event(event), m_Valid(ReadManagedEventPointer(event, m_Native)) {}
    ~ClipEventScope()
    {
        if (m_Valid)
            WriteManagedEventPointer(m_Event, m_Native);
    }
    ClipEventScope(const ClipEventScope&) = delete;
    ClipEventScope& operator=(const ClipEventScope&) = delete;

    InputEvent& Native() { return m_Native; }

private:
    MonoObject* m_Event;
    InputEvent m_Native;
    bool m_Valid;
};
} // namespace

void GUIClip_INTERNAL_CALL_Push(MonoObject* event, int32_t type, const Rectf* screenRect, const Vector2f* scrollOffset,
                                const Vector2f* renderOffset, MonoBoolean resetOffset)
{
    ClipEventScope scope(event);
    GetGUIClip().Push(scope.Native(), type, *screenRect, *scrollOffset, *renderOffset, resetOffset != 0);
}

void GUIClip_Pop(MonoObject* event, int32_t type)
{
    ClipEventScope scope(event);
    GetGUIClip().Pop(scope.Native(), type);
}

MonoBoolean GUIClip_get_enabled()
{
    return GetGUIClip().GetEnabled() ? 1 : 0;
}

void GUIClip_set_enabled(MonoBoolean value)
{
    GetGUIClip().SetEnabled(value != 0);
}

void GUIClip_INTERNAL_CALL_Unclip_Vector2(Vector2f* position)
{
    *position = GetGUIClip().UnclipPoint(*position);
}

Rectf GUIClip_get_topmostRect()
{
    return GetGUIClip().GetTopmostRect();
}

void GUIClip_INTERNAL_CALL_Unclip_Rect(Rectf* rect)
{
    *rect = GetGUIClip().UnclipRect(*rect);
}

void GUIClip_INTERNAL_CALL_Clip_Vector2(Vector2f* absolutePosition)
{
    *absolutePosition = GetGUIClip().ClipPoint(*absolutePosition);
}

void GUIClip_INTERNAL_CALL_Clip_Rect(Rectf* absoluteRect)
{
    *absoluteRect = GetGUIClip().ClipRect(*absoluteRect);
}

void GUIClip_Reapply(MonoObject* event, int32_t type)
{
    ClipEventScope scope(event);
    GetGUIClip().Reapply(scope.Native(), type);
}

Matrix4x4f GUIClip_GetMatrix()
{
    return GetGUIClip().GetMatrix();
}

void GUIClip_INTERNAL_CALL_SetMatrix(MonoObject* event, int32_t type, const Matrix4x4f* matrix)
{
    ClipEventScope scope(event);
    GetGUIClip().SetMatrix(scope.Native(), type, *matrix);
}

Rectf GUIClip_get_visibleRect()
{
    return GetGUIClip().GetVisibleRect();
}

void GUIClip_INTERNAL_CALL_SetGUIClipRect(const Rectf* rect)
{
    SetGUIClipRect(*rect);
}

void GUIClip_Begin(MonoObject* event, int32_t type)
{
    ClipEventScope scope(event);
    GetGUIClip().Begin(scope.Native(), type);
}

void GUIClip_INTERNAL_CALL_SetAbsoluteGUIScroll(const Vector2f* offset)
{
    GetGUIClip().SetAbsoluteGUIScroll(*offset);
}

void GUIClip_INTERNAL_CALL_SetAbsoluteMousePosition(const Vector2f* position)
{
    GetGUIClip().SetAbsoluteMousePosition(*position);
}

void GUIClip_INTERNAL_GetAbsoluteMousePosition(Vector2f* position)
{
    *position = GetGUIClip().GetAbsoluteMousePosition();
}

void GUIClip_End(int32_t type)
{
    GetGUIClip().End(type);
}

void GUIClip_EndThroughException()
{
    GetGUIClip().EndThroughException();
}
