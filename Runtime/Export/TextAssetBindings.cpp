// Internal calls of VorixEngine.TextAsset.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Scripting/TextAsset.h"

MonoString* TextAsset_get_text(MonoObject* self)
{
    // Read as a NUL-terminated text: the text up to the first NUL byte.
    return CreateManagedStringFromCString(ScriptObjectTo<TextAsset>(self)->GetScript().c_str());
}

MonoArray* TextAsset_get_bytes(MonoObject* self)
{
    const std::string& bytes = ScriptObjectTo<TextAsset>(self)->GetScript();
    return CreateManagedArrayFromBuffer(bytes.data(), bytes.size(), mono_get_byte_class());
}
