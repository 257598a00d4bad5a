// The internal calls of TextMesh: the text, font, size and style of a 3D text. Setting a
// value that differs rebuilds the text's mesh; the component is marked changed either way.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedWrappers.h"

namespace
{
TextMesh& TextMeshOf(MonoObject* self)
{
    return *ScriptObjectTo<TextMesh>(self);
}
} // namespace

MonoString* TextMesh_get_text(MonoObject* self)
{
    return CreateManagedString(TextMeshOf(self).GetText());
}

void TextMesh_set_text(MonoObject* self, MonoString* value)
{
    TextMeshOf(self).SetText(ManagedStringToString(value));
}

MonoObject* TextMesh_get_font(MonoObject* self)
{
    return GetOrCreateManagedWrapper(TextMeshOf(self).GetFont());
}

void TextMesh_set_font(MonoObject* self, MonoObject* value)
{
    TextMeshOf(self).SetFont(PPtr<Font>(dynamic_pptr_cast<Font*>(ScriptObjectToObjectOrNull(value))));
}

int32_t TextMesh_get_fontSize(MonoObject* self)
{
    return TextMeshOf(self).GetFontSize();
}

void TextMesh_set_fontSize(MonoObject* self, int32_t value)
{
    TextMeshOf(self).SetFontSize(value);
}

int32_t TextMesh_get_fontStyle(MonoObject* self)
{
    return TextMeshOf(self).GetFontStyle();
}

void TextMesh_set_fontStyle(MonoObject* self, int32_t value)
{
    TextMeshOf(self).SetFontStyle(value);
}
