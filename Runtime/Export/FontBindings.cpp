// Internal calls of VorixEngine.Font: its material, its character coverage and the names of a
// dynamic font's sources.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Utilities/LogAssert.h"

#include <string>
#include <vector>

namespace
{
// Dereferences the conversion's result untested, so the conversion must not return null.
Font& FontOf(MonoObject* self)
{
    return *ScriptObjectTo<Font>(self);
}
} // namespace

MonoObject* Font_get_material(MonoObject* self)
{
    // The font refers to its material by instance ID; the object is looked up anew at each read.
    return GetOrCreateManagedWrapper(PPtrDereference(FontOf(self).GetMaterial().GetInstanceID()));
}

void Font_set_material(MonoObject* self, MonoObject* value)
{
    Font& font = FontOf(self);
    // Only the ID is stored, so the font holds no pointer to the material.
    font.SetMaterial(MaterialReference::FromInstanceID(ScriptObjectToInstanceID(value)));
    font.SetDirty();
}

// Dynamic fonts make their glyphs on demand, so they claim no character in advance.
MonoBoolean Font_HasCharacter(MonoObject* self, uint16_t character)
{
    return FontOf(self).HasCharacter(character, 0, 0);
}

MonoArray* Font_get_fontNames(MonoObject* self)
{
    // A reference to the font's own list, so the list must not change while the managed strings
    // are made.
    const std::vector<std::string>& names = FontOf(self).GetFontNames();
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        mono_array_setref(array, i, CreateManagedString(names[i]));
    return array;
}

void Font_set_fontNames(MonoObject* self, MonoArray* names)
{
    Font& font = FontOf(self);
    // Tested before any conversion: for other fonts the names stay as they were, and the script
    // gets a logged error, not an exception.
    if (!font.IsDynamic())
    {
        ErrorString("Font.names can only be set for dynamic fonts.");
        return;
    }
    std::vector<std::string> converted;
    // A null array counts as empty, so assigning null sets an empty list of names.
    const size_t count = names != nullptr ? mono_array_length(names) : 0;
    for (size_t i = 0; i < count; ++i)
        converted.push_back(ManagedStringToString(mono_array_get(names, MonoString*, i)));
    font.SetFontNames(converted);
}
