// Internal calls of VorixEngine.GUIStyle: the native record behind each managed style, filled
// from the managed fields after every change, and the measuring and drawing through it.
#include "Runtime/Export/GUIStyleBindings.h"

#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIDrawingState.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/UTF16String.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ManagedRecords.h"

namespace
{
// The managed fields the native record mirrors, looked up once per class by name.
struct StyleFieldMap
{
    // Key of the cache: the class that all the fields below were looked up on, null until the
    // first lookup.
    MonoClass* styleClass = nullptr;
    // Filled in the order of kLookFields, which is also the order of the native looks in
    // GUIStyle_Internal_ApplyToCache.
    MonoClassField* looks[8] = {};
    MonoClassField* offsets[4] = {};
    MonoClassField* font = nullptr;
    MonoClassField* imagePlacement = nullptr;
    MonoClassField* alignment = nullptr;
    MonoClassField* wrapWords = nullptr;
    MonoClassField* clipping = nullptr;
    MonoClassField* contentShift = nullptr;
    MonoClassField* clipShift = nullptr;
    MonoClassField* forcedWidth = nullptr;
    MonoClassField* forcedHeight = nullptr;
    MonoClassField* fontSize = nullptr;
    MonoClassField* fontStyle = nullptr;
    // Declared type of the look fields, taken from the first of them. The background and tint
    // fields found on it are then used for all eight looks.
    MonoClass* lookClass = nullptr;
    MonoClassField* background = nullptr;
    MonoClassField* textTint = nullptr;
    MonoClass* offsetsClass = nullptr;
    MonoClassField* edges[4] = {};
};

// The position in this list is what ties a managed field to its native look. Index 5, m_OnHover,
// is copied to hoverOn, so a change of order here needs the same change in the native list.
const char* const kLookFields[8] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                    "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
// The managed order is border, padding, margin, overflow.
const char* const kOffsetFields[4] = {"m_Border", "m_Padding", "m_Margin", "m_Overflow"};
// ReadOffsets addresses these by index: 0 is left, 1 right, 2 top and 3 bottom.
const char* const kEdgeFields[4] = {"m_Left", "m_Right", "m_Top", "m_Bottom"};

// A null class yields a null field, so a nested type that could not be found turns into null
// fields, which ReadField then skips.
MonoClassField* Field(MonoClass* klass, const char* name)
{
    return klass != nullptr ? mono_class_get_field_from_name(klass, name) : nullptr;
}

// The cache holds one class. A call with another class refills the same static map, so a reference
// returned earlier then describes the new class and should not be kept across calls.
const StyleFieldMap& FieldsOfStyleClass(MonoClass* klass)
{
    static StyleFieldMap map;
    if (map.styleClass == klass)
        return map;
    map = StyleFieldMap();
    map.styleClass = klass;
    for (int i = 0; i < 8; ++i)
        map.looks[i] = Field(klass, kLookFields[i]);
    for (int i = 0; i < 4; ++i)
        map.offsets[i] = Field(klass, kOffsetFields[i]);
    map.font = Field(klass, "m_Font");
    map.imagePlacement = Field(klass, "m_ImagePlacement");
    map.alignment = Field(klass, "m_Alignment");
    map.wrapWords = Field(klass, "m_WrapWords");
    map.clipping = Field(klass, "m_Clipping");
    map.contentShift = Field(klass, "m_ContentShift");
    map.clipShift = Field(klass, "m_ClipShift");
    map.forcedWidth = Field(klass, "m_ForcedWidth");
    map.forcedHeight = Field(klass, "m_ForcedHeight");
    map.fontSize = Field(klass, "m_FontSize");
    map.fontStyle = Field(klass, "m_FontStyle");
    // The nested class comes from the declared type of the field and not from an object in it, so
    // the lookup works even while the style's look is null. If m_Normal is not found, the
    // background and tint fields stay null too.
    map.lookClass = map.looks[0] != nullptr ? mono_class_from_mono_type(mono_field_get_type(map.looks[0])) : nullptr;
    map.background = Field(map.lookClass, "m_Background");
    map.textTint = Field(map.lookClass, "m_TextTint");
    map.offsetsClass =
        map.offsets[0] != nullptr ? mono_class_from_mono_type(mono_field_get_type(map.offsets[0])) : nullptr;
    for (int i = 0; i < 4; ++i)
        map.edges[i] = Field(map.offsetsClass, kEdgeFields[i]);
    return map;
}

// The runtime copies the raw field into value, so T must have the size and layout of the managed
// field. With a null object or field nothing is written and the caller's value stands: a style
// class without m_FontSize leaves the native font size as it was.
template <class T> void ReadField(MonoObject* object, MonoClassField* field, T& value)
{
    if (object != nullptr && field != nullptr)
        mono_field_get_value(object, field, &value);
}

MonoObject* ReadObjectField(MonoObject* object, MonoClassField* field)
{
    // Starting from null makes a missing field read the same as a field that holds null.
    MonoObject* value = nullptr;
    ReadField(object, field, value);
    return value;
}

void ReadLook(const StyleFieldMap& map, MonoObject* look, GUIStyleLook& native)
{
    // A null look leaves the native background and tint as they were. A look whose background is
    // null is different: the background ID is still set from that null.
    if (look == nullptr)
        return;
    native.background.SetInstanceID(ScriptObjectToInstanceID(ReadObjectField(look, map.background)));
    ReadField(look, map.textTint, native.textTint);
}

void ReadOffsets(const StyleFieldMap& map, MonoObject* offsets, GUIEdgeOffsets& native)
{
    // Null offsets need no test of their own, because ReadField skips each edge and the four
    // native values remain.
    ReadField(offsets, map.edges[0], native.left);
    ReadField(offsets, map.edges[1], native.right);
    ReadField(offsets, map.edges[2], native.top);
    ReadField(offsets, map.edges[3], native.bottom);
}

// The managed style carries the pointer to its native record in a field. Null means either no
// managed object or a style without a record, before GUIStyle_Init or after GUIStyle_Cleanup.
GUIStyle* NativeStyleOf(MonoObject* managed)
{
    return managed != nullptr ? static_cast<GUIStyle*>(GetManagedRecordField(managed)) : nullptr;
}

// The drawing and measuring calls receive the native record itself, not the managed style, so this
// test is what turns a missing record into a managed null reference exception.
GUIStyle& CheckedStyle(void* style)
{
    if (style == nullptr)
        RaiseNullReferenceException();
    return *static_cast<GUIStyle*>(style);
}

Texture* ToTexture(MonoObject* image)
{
    return ScriptObjectToOrNull<Texture>(image);
}
} // namespace

void GUIStyle_Init(MonoObject* self)
{
    // A style that already has a record keeps it. Creating another would lose the pointer to the
    // first and leak it, along with the settings copied into it.
    if (self == nullptr || NativeStyleOf(self) != nullptr)
        return;
    SetManagedRecordField(self, new GUIStyle());
}

void GUIStyle_Cleanup(MonoObject* self)
{
    if (self == nullptr)
        return;
    // Deleting null does nothing, so a style without a record passes through harmlessly. Clearing
    // the field afterwards keeps a second cleanup from deleting the same record and lets
    // GUIStyle_Init create a new one.
    delete NativeStyleOf(self);
    SetManagedRecordField(self, nullptr);
}

void GUIStyle_Internal_ApplyToCache(MonoObject* self)
{
    GUIStyle* native = NativeStyleOf(self);
    // Covers a null style as well as one without a record, and so also guards the class lookup
    // below, which needs an object.
    if (native == nullptr)
        return;
    const StyleFieldMap& map = FieldsOfStyleClass(mono_object_get_class(self));
    // Must stay in the order of kLookFields: the four plain states first, then the same four for
    // the on state.
    GUIStyleLook* looks[8] = {&native->normal,   &native->hover,   &native->active,   &native->focused,
                              &native->normalOn, &native->hoverOn, &native->activeOn, &native->focusedOn};
    for (int i = 0; i < 8; ++i)
        ReadLook(map, ReadObjectField(self, map.looks[i]), *looks[i]);
    GUIEdgeOffsets* offsets[4] = {&native->border, &native->padding, &native->margin, &native->overflow};
    for (int i = 0; i < 4; ++i)
        ReadOffsets(map, ReadObjectField(self, map.offsets[i]), *offsets[i]);
    native->font.SetInstanceID(ScriptObjectToInstanceID(ReadObjectField(self, map.font)));
    ReadField(self, map.imagePlacement, native->imagePlacement);
    ReadField(self, map.alignment, native->alignment);
    // The managed field is a MonoBoolean, so it is read into a variable of that type and then
    // turned into a C++ bool. The variable starts at 0, so a missing field gives false here,
    // whereas the other plain values keep what they had.
    MonoBoolean wrapWords = 0;
    ReadField(self, map.wrapWords, wrapWords);
    native->wrapWords = wrapWords != 0;
    ReadField(self, map.clipping, native->clipping);
    ReadField(self, map.contentShift, native->contentShift);
    ReadField(self, map.clipShift, native->clipShift);
    ReadField(self, map.forcedWidth, native->forcedWidth);
    ReadField(self, map.forcedHeight, native->forcedHeight);
    ReadField(self, map.fontSize, native->fontSize);
    ReadField(self, map.fontStyle, native->fontStyle);
}

float GUIStyle_Internal_GetLineHeight(void* style)
{
    return CheckedStyle(style).GetLineHeight();
}

void GUIStyle_Internal_Draw(const GUIStyleDrawArguments* arguments, MonoBoolean isHover, MonoBoolean isActive,
                            MonoBoolean on, MonoBoolean hasKeyboardFocus)
{
    // The style is checked before the text and image are converted, so a missing record raises
    // before any of that work.
    GUIStyle& style = CheckedStyle(arguments->style);
    style.Draw(arguments->position, UTF16String(arguments->text), ToTexture(arguments->image), isHover != 0,
               isActive != 0, on != 0, hasKeyboardFocus != 0);
}

float GUIStyle_Internal_GetCursorFlashOffset()
{
    GUIManager* manager = GetGUIManagerPtr();
    // Without a manager the offset is 0, so callers need no special case.
    return manager != nullptr ? manager->GetCursorFlashTime() : 0.0f;
}

void GUIStyle_INTERNAL_CALL_Internal_DrawCursor(void* style, const Rectf* position, MonoString* text, MonoObject* image,
                                                int32_t cursorIndex, const ColorRGBAf* cursorColor)
{
    CheckedStyle(style).DrawCursor(*position, UTF16String(text), ToTexture(image), cursorIndex, *cursorColor);
}

void GUIStyle_Internal_DrawWithTextSelection(const GUIStyleDrawSelectionArguments* arguments, MonoBoolean isHover,
                                             MonoBoolean isActive, MonoBoolean on, MonoBoolean hasKeyboardFocus,
                                             MonoBoolean drawSelectionAsComposition)
{
    GUIStyle& style = CheckedStyle(arguments->style);
    // Both selection indices are passed on in the order given; nothing here sorts them.
    style.DrawWithTextSelection(arguments->position, UTF16String(arguments->text), ToTexture(arguments->image),
                                isHover != 0, isActive != 0, on != 0, hasKeyboardFocus != 0,
                                drawSelectionAsComposition != 0, arguments->firstIndex, arguments->lastIndex,
                                arguments->cursorColor, arguments->selectionColor);
}

void GUIStyle_SetDefaultFont(MonoObject* font)
{
    SetDefaultGUIFont(ScriptObjectToOrNull<Font>(font));
}

void GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(void* style, const Rectf* position, MonoString* text,
                                                            MonoObject* image, int32_t cursorIndex, Vector2f* result)
{
    *result = CheckedStyle(style).GetCursorPixelPosition(*position, UTF16String(text), ToTexture(image), cursorIndex);
}

// Counterpart of the cursor pixel position call: one goes from index to point, the other from
// point to index. Both need the same rectangle, text and image for the results to correspond.
int32_t GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex(void* style, const Rectf* position, MonoString* text,
                                                             MonoObject* image, const Vector2f* cursorPixelPosition)
{
    return CheckedStyle(style).GetCursorStringIndex(*position, UTF16String(text), ToTexture(image),
                                                    *cursorPixelPosition);
}

void GUIStyle_Internal_CalcSize(void* style, MonoString* text, MonoObject* image, Vector2f* size)
{
    *size = CheckedStyle(style).CalcSize(UTF16String(text), ToTexture(image));
}

float GUIStyle_Internal_CalcHeight(void* style, MonoString* text, MonoObject* image, float width)
{
    // The width is an input here, while CalcSize measures the same content without one.
    return CheckedStyle(style).CalcHeight(UTF16String(text), ToTexture(image), width);
}

void GUIStyle_Internal_CalcMinMaxWidth(void* style, MonoString* text, MonoObject* image, float* minWidth,
                                       float* maxWidth)
{
    // The native call takes references, so both results are written straight into the caller's
    // variables.
    CheckedStyle(style).CalcMinMaxWidth(UTF16String(text), ToTexture(image), *minWidth, *maxWidth);
}
