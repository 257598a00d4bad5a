// Internal calls of VorixEngine.LineRenderer: the points of the line, its start and end width
// and colour, and whether the points are in world or local space.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Filters/Misc/LineRenderer.h"

namespace
{
LineRenderer& LineRendererOf(MonoObject* self)
{
    return *ScriptObjectTo<LineRenderer>(self);
}
} // namespace

void LineRenderer_INTERNAL_CALL_SetWidth(MonoObject* self, float start, float end)
{
    LineRendererOf(self).SetWidth(start, end);
}

void LineRenderer_INTERNAL_CALL_SetColors(MonoObject* self, const ColorRGBAf* start, const ColorRGBAf* end)
{
    LineRendererOf(self).SetColors(ColorRGBA32(*start), ColorRGBA32(*end));
}

// A negative count leaves no points.
void LineRenderer_INTERNAL_CALL_SetVertexCount(MonoObject* self, int32_t count)
{
    LineRendererOf(self).SetVertexCount(count);
}

void LineRenderer_INTERNAL_CALL_SetPosition(MonoObject* self, int32_t index, const Vector3f* position)
{
    LineRendererOf(self).SetPosition(index, *position);
}

MonoBoolean LineRenderer_get_useWorldSpace(MonoObject* self)
{
    return LineRendererOf(self).GetUseWorldSpace();
}

void LineRenderer_set_useWorldSpace(MonoObject* self, MonoBoolean value)
{
    LineRendererOf(self).SetUseWorldSpace(value != 0);
}
