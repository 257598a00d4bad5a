// Internal calls of VorixEngine.GUIElement, GUIText, GUITexture and GUILayer, and the
// guiText, guiElement and guiTexture getters of game objects and components.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIText.h"
#include "Runtime/GUI/GUITexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Each call turns its managed arguments into native objects, makes one call on the native element
// and hands the result back, so no state is kept between calls. The object a call acts on goes
// through ScriptObjectTo and is used as a reference, while optional arguments such as cameras,
// materials and textures go through ScriptObjectToOrNull and may arrive as null. Native objects
// return as managed wrappers, text as managed strings, and the offset, color and inset structs
// through a pointer the caller supplies. The getters on components first step to the owning game
// object and then make the same class lookup as the getters on game objects.
GUIText& TextOf(MonoObject* self)
{
    return *ScriptObjectTo<GUIText>(self);
}

GUITexture& TextureElementOf(MonoObject* self)
{
    return *ScriptObjectTo<GUITexture>(self);
}

// A managed camera as its component; null (or anything but a camera) stands for the window.
Component* CameraOrNull(MonoObject* camera)
{
    // The object is converted as a plain Component, so the class test on the next line decides
    // whether it is a camera. A light passed here, for instance, converts to a component but comes
    // out as null.
    Component* component = ScriptObjectToOrNull<Component>(camera);
    return component != nullptr && component->IsDerivedFrom(ClassID::Camera) ? component : nullptr;
}
} // namespace

MonoObject* GameObject_get_guiText(MonoObject* self)
{
    return ComponentOfClassWrapper(*ScriptObjectTo<GameObject>(self), ClassID::GUIText);
}

MonoObject* GameObject_get_guiElement(MonoObject* self)
{
    return ComponentOfClassWrapper(*ScriptObjectTo<GameObject>(self), ClassID::GUIElement);
}

MonoObject* GameObject_get_guiTexture(MonoObject* self)
{
    return ComponentOfClassWrapper(*ScriptObjectTo<GameObject>(self), ClassID::GUITexture);
}

MonoObject* Component_get_guiText(MonoObject* self)
{
    // The search starts from the game object that owns this component, so the answer may be a
    // sibling component or the component itself.
    return ComponentOfClassWrapper(ScriptComponentGameObject(self), ClassID::GUIText);
}

MonoObject* Component_get_guiElement(MonoObject* self)
{
    return ComponentOfClassWrapper(ScriptComponentGameObject(self), ClassID::GUIElement);
}

MonoObject* Component_get_guiTexture(MonoObject* self)
{
    return ComponentOfClassWrapper(ScriptComponentGameObject(self), ClassID::GUITexture);
}

// Only x and y of the position count.
MonoBoolean GUIElement_INTERNAL_CALL_HitTest(MonoObject* self, const Vector3f* screenPosition, MonoObject* camera)
{
    GUIElement& element = *ScriptObjectTo<GUIElement>(self);
    // The depth is dropped when the point is built: a position of (120, 45, 7) is tested as (120,
    // 45).
    return element.HitTest(Vector2f(screenPosition->x, screenPosition->y), CameraOrNull(camera));
}

Rectf GUIElement_GetScreenRect(MonoObject* self, MonoObject* camera)
{
    // The camera goes through the same conversion as in the hit test, so a rectangle and a hit
    // test asked for with the same argument refer to the same camera, or both to the window.
    return ScriptObjectTo<GUIElement>(self)->GetScreenRect(CameraOrNull(camera));
}

MonoString* GUIText_get_text(MonoObject* self)
{
    return CreateManagedString(TextOf(self).GetText());
}

void GUIText_set_text(MonoObject* self, MonoString* value)
{
    TextOf(self).SetText(ManagedStringToString(value));
}

MonoObject* GUIText_get_material(MonoObject* self)
{
    return GetOrCreateManagedWrapper(TextOf(self).GetScriptMaterial());
}

void GUIText_set_material(MonoObject* self, MonoObject* value)
{
    // A null material is passed on as a null pointer instead of raising, unlike a null or dead
    // text element, which TextOf does not accept.
    TextOf(self).SetMaterial(ScriptObjectToOrNull<Vorix::Material>(value));
}

void GUIText_Internal_GetPixelOffset(MonoObject* self, Vector2f* value)
{
    *value = TextOf(self).GetPixelOffset();
}

void GUIText_INTERNAL_CALL_Internal_SetPixelOffset(MonoObject* self, const Vector2f* value)
{
    TextOf(self).SetPixelOffset(*value);
}

MonoObject* GUIText_get_font(MonoObject* self)
{
    return GetOrCreateManagedWrapper(TextOf(self).GetFont());
}

void GUIText_set_font(MonoObject* self, MonoObject* value)
{
    // The font travels as an instance ID inside a PPtr, so this call never needs the native font
    // pointer. The material setter differs in that it resolves its argument to a pointer first.
    PPtr<Font> font;
    font.SetInstanceID(ScriptObjectToInstanceID(value));
    TextOf(self).SetFont(font);
}

int32_t GUIText_get_alignment(MonoObject* self)
{
    return TextOf(self).GetAlignment();
}

void GUIText_set_alignment(MonoObject* self, int32_t value)
{
    // The enumeration crosses the boundary as a plain integer and is passed on unchanged. The
    // anchor and font style setters work the same way, so any rule about the range of values
    // belongs to the native setters.
    TextOf(self).SetAlignment(value);
}

int32_t GUIText_get_anchor(MonoObject* self)
{
    return TextOf(self).GetAnchor();
}

void GUIText_set_anchor(MonoObject* self, int32_t value)
{
    TextOf(self).SetAnchor(value);
}

float GUIText_get_lineSpacing(MonoObject* self)
{
    return TextOf(self).GetLineSpacing();
}

void GUIText_set_lineSpacing(MonoObject* self, float value)
{
    TextOf(self).SetLineSpacing(value);
}

float GUIText_get_tabSize(MonoObject* self)
{
    return TextOf(self).GetTabSize();
}

void GUIText_set_tabSize(MonoObject* self, float value)
{
    TextOf(self).SetTabSize(value);
}

int32_t GUIText_get_fontSize(MonoObject* self)
{
    return TextOf(self).GetFontSize();
}

void GUIText_set_fontSize(MonoObject* self, int32_t value)
{
    TextOf(self).SetFontSize(value);
}

int32_t GUIText_get_fontStyle(MonoObject* self)
{
    return TextOf(self).GetFontStyle();
}

void GUIText_set_fontStyle(MonoObject* self, int32_t value)
{
    TextOf(self).SetFontStyle(value);
}

void GUITexture_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
{
    *value = TextureElementOf(self).GetColor();
}

void GUITexture_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
{
    TextureElementOf(self).SetColor(*value);
}

MonoObject* GUITexture_get_texture(MonoObject* self)
{
    return GetOrCreateManagedWrapper(TextureElementOf(self).GetTexture());
}

void GUITexture_set_texture(MonoObject* self, MonoObject* value)
{
    // Null is an accepted value here and reaches the element as a null texture pointer.
    TextureElementOf(self).SetTexture(ScriptObjectToOrNull<Texture>(value));
}

void GUITexture_INTERNAL_get_pixelInset(MonoObject* self, Rectf* value)
{
    *value = TextureElementOf(self).GetPixelInset();
}

void GUITexture_INTERNAL_set_pixelInset(MonoObject* self, const Rectf* value)
{
    TextureElementOf(self).SetPixelInset(*value);
}

MonoObject* GUILayer_INTERNAL_CALL_HitTest(MonoObject* self, const Vector3f* screenPosition)
{
    GUILayer& layer = *ScriptObjectTo<GUILayer>(self);
    // The layer chooses the element, so no camera is passed, unlike the hit test of a single
    // element. Again only x and y are used: (10, 20, 5) is tested as (10, 20).
    return GetOrCreateManagedWrapper(layer.HitTest(Vector2f(screenPosition->x, screenPosition->y)));
}
