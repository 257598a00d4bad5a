// Internal calls of VorixEngine.Material, VorixEngine.Shader and VorixEngine.MaterialPropertyBlock:
// materials made from shader text, a shader or another material, their properties by name,
// passes for immediate drawing, global shader properties and keywords, and per-draw blocks.
#include "Runtime/Export/MaterialBindings.h"

#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Mono/ManagedRecords.h"
#include "Runtime/Mono/ManagedStringIdCache.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/SubShader.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <algorithm>

using Vorix::Material;

namespace
{
// Dereferences the result at once, so it relies on ScriptObjectTo giving a valid pointer. Where a
// script may pass null, the calls below use ScriptObjectToOrNull instead.
Material& MaterialOf(MonoObject* self)
{
    return *ScriptObjectTo<Material>(self);
}

Shader& ShaderOf(MonoObject* self)
{
    return *ScriptObjectTo<Shader>(self);
}

// The ids of the property names scripts passed, by the names' text, while the names keep their ids.
struct PropertyNameIDs
{
    // Maps the UTF-16 text of a name to its property ID.
    ManagedStringIdCache cache;
    // The FastPropertyName generation in which the cached ids were found. Starting at 0 does no
    // harm, because the cache is empty then.
    uint32_t generation = 0;
};

// One instance, made at first use and shared by the Material and Shader calls that take a property
// name.
PropertyNameIDs& CachedPropertyNameIDs()
{
    static PropertyNameIDs ids;
    return ids;
}

// The property ID of a script's property name. Scripts pass the same few names every frame, so
// the name is first looked for by its text among the ids found before.
int PropertyID(MonoString* name)
{
    // Null counts as the empty name and does not touch the cache.
    if (name == nullptr)
        return FastPropertyName("").index;
    PropertyNameIDs& known = CachedPropertyNameIDs();
    const uint32_t generation = FastPropertyName::GetGeneration();
    // A new generation means that names may have other ids now. The cache has to be emptied before
    // the lookup, or an old id could address a different property.
    if (known.generation != generation)
    {
        known.cache.Clear();
        known.generation = generation;
    }
    // The lookup compares the string's own UTF-16 units, so a hit needs no conversion and no
    // temporary string. The length counts units too, not characters.
    const uint16_t* units = mono_string_chars(name);
    const int length = mono_string_length(name);
    int32_t id = -1;
    if (known.cache.Find(units, length, id))
        return id;
    // On a miss the name is converted and FastPropertyName supplies its ID, which is stored for
    // the next call with the same text.
    id = FastPropertyName(ManagedStringToString(name).c_str()).index;
    known.cache.Store(units, length, id);
    return id;
}

MaterialPropertyBlock& BlockOf(MonoObject* self)
{
    // A null object and an object whose record field is empty, as before InitBlock or after
    // DestroyBlock, both end in a null reference exception. Raising it must not return, since the
    // block is dereferenced right after.
    auto* block = self != nullptr ? static_cast<MaterialPropertyBlock*>(GetManagedRecordField(self)) : nullptr;
    if (block == nullptr)
        RaiseNullReferenceException();
    return *block;
}

// New materials are bound to the script's object and, while the game plays, kept across levels.
void BindNewMaterial(MonoObject* managed, Material* material)
{
    // When creation failed, the managed object stays without a native material.
    if (material == nullptr)
        return;
    AttachManagedWrapper(managed, *material);
    DontDestroyOnLoadIfPlaying(material);
}

void SetKeyword(MonoString* name, bool enabled)
{
    // Enabling and disabling share this path. A keyword number outside the accepted range changes
    // nothing and logs nothing.
    const ShaderKeyword keyword = ShaderKeywordFromName(ManagedStringToString(name));
    if (keyword < 0 || keyword > kMaxRegisteredShaderKeywords)
        return;
    // The set is global, so a change is not tied to one material or shader.
    ShaderKeywordSet& set = GetGlobalShaderKeywordSet();
    if (enabled)
        set.Enable(keyword);
    else
        set.Disable(keyword);
}
} // namespace

// The state is made at first use with null channels, so no pass counts as set until
// Material_SetPass succeeds. That function writes it, and script drawing reads it.
ScriptPassState& GetScriptPassState()
{
    static ScriptPassState state;
    return state;
}

// Material ------------------------------------------------------------------------------------

void Material_Internal_CreateWithString(MonoObject* self, MonoString* contents)
{
    // The text yields a shader as well as a material. BindNewMaterial keeps just the material
    // across levels, so the shader has to be kept here, or a level change could destroy it under a
    // material that still uses it.
    Material* material = Material::CreateFromShaderText(ManagedStringToString(contents), 0);
    if (material != nullptr)
        DontDestroyOnLoadIfPlaying(material->GetShader());
    BindNewMaterial(self, material);
}

void Material_Internal_CreateWithShader(MonoObject* self, MonoObject* shader)
{
    Shader& source = ShaderOf(shader);
    Material* material = Material::CreateMaterial(source, 0);
    // A material made from a shader takes over the shader's name.
    if (material != nullptr)
        material->SetName(source.GetName());
    BindNewMaterial(self, material);
}

void Material_Internal_CreateWithMaterial(MonoObject* self, MonoObject* source)
{
    BindNewMaterial(self, Material::CreateFromMaterial(MaterialOf(source), 0));
}

void Material_CopyPropertiesFromMaterial(MonoObject* self, MonoObject* other)
{
    // The target is resolved first, then the source. A null source is logged and leaves the
    // target's properties unchanged.
    Material& material = MaterialOf(self);
    Material* source = ScriptObjectToOrNull<Material>(other);
    if (source == nullptr)
    {
        ErrorString("Trying to copy properties from null material.");
        return;
    }
    material.CopyPropertiesFromMaterial(*source);
}

MonoObject* Material_get_shader(MonoObject* self)
{
    return GetOrCreateManagedWrapper(MaterialOf(self).GetShader());
}

void Material_set_shader(MonoObject* self, MonoObject* value)
{
    Material& material = MaterialOf(self);
    // Null is allowed here; Material_SetPass falls back to the default shader when GetShader gives
    // null.
    material.SetShader(ScriptObjectToOrNull<Shader>(value));
}

int32_t Material_get_renderQueue(MonoObject* self)
{
    return MaterialOf(self).GetRenderQueue();
}

void Material_set_renderQueue(MonoObject* self, int32_t value)
{
    MaterialOf(self).SetCustomRenderQueue(value);
}

int32_t Material_get_passCount(MonoObject* self)
{
    return MaterialOf(self).GetPassCount();
}

MonoBoolean Material_SetPass(MonoObject* self, int32_t pass)
{
    Material& material = MaterialOf(self);
    const int count = material.GetPassCount();
    // With two passes, 0 and 1 are accepted, while -1 and 2 are logged and give false. This return
    // and the early ones below leave ScriptPassState alone, so a pass set before stays the current
    // one.
    if (pass < 0 || pass >= count)
    {
        ErrorString(
            FormatToString("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
                           material.GetName(), count));
        return false;
    }
    Shader* shader = material.GetShader();
    // A material without a shader is checked against the default shader's passes.
    if (shader == nullptr)
        shader = Shader::GetDefault();
    IntShader* parsed = shader != nullptr ? shader->GetParsedForm() : nullptr;
    // The first subshader is used below, so a shader without a parsed form or without subshaders
    // has to stop here.
    if (parsed == nullptr || parsed->GetSubShaders().empty())
        return false;
    // The index was checked against the material's pass count, so that count must not exceed the
    // number of passes in this first subshader.
    Tessarine::Pass* applied = parsed->GetSubShaders()[0]->GetPasses()[size_t(pass)];
    // Support is judged with the material's own properties, before anything is applied.
    if (!applied->IsSupported(&material.GetProperties()))
        return false;
    ScriptPassState& state = GetScriptPassState();
    // This is the material's own shader reference, not the default shader that may have stood in
    // for the checks above.
    state.shader = material.GetShaderPPtr();
    // A failed set-up stores null here, replacing the channels of the earlier pass. Script drawing
    // then refuses, and the script gets false.
    state.channels = material.SetPass(pass);
    return state.channels != nullptr;
}

void Material_Lerp(MonoObject* self, MonoObject* start, MonoObject* end, float t)
{
    Material& material = MaterialOf(self);
    Material& from = MaterialOf(start);
    Material& to = MaterialOf(end);
    // The result goes into this material's own sheet; from and to are the ends of the blend. With
    // the clamp, t = 1.5 gives the same result as 1 and t = -0.2 the same as 0.
    PropertySheet::Lerp(material.GetProperties(), from.GetProperties(), to.GetProperties(), std::clamp(t, 0.0f, 1.0f));
}

MonoString* Material_GetTag(MonoObject* self, MonoString* tag, MonoBoolean searchFallbacks, MonoString* defaultValue)
{
    const Material& material = MaterialOf(self);
    // GetTag's flag has the opposite sense of the script's: searching fallbacks passes false, and
    // not searching them passes true.
    return CreateManagedString(
        material.GetTag(ManagedStringToString(tag), searchFallbacks == 0, ManagedStringToString(defaultValue)));
}

MonoBoolean Material_HasProperty(MonoObject* self, MonoString* propertyName)
{
    // Names go through PropertyID here as in the getters and setters below, so a script's repeated
    // use of one name costs a cache lookup.
    return MaterialOf(self).HasProperty(PropertyID(propertyName));
}

float Material_GetFloat(MonoObject* self, MonoString* propertyName)
{
    return MaterialOf(self).GetFloat(PropertyID(propertyName));
}

void Material_SetFloat(MonoObject* self, MonoString* propertyName, float value)
{
    MaterialOf(self).SetFloat(PropertyID(propertyName), value);
}

ColorRGBAf Material_GetColor(MonoObject* self, MonoString* propertyName)
{
    return MaterialOf(self).GetColor(PropertyID(propertyName));
}

void Material_INTERNAL_CALL_SetColor(MonoObject* self, MonoString* propertyName, const ColorRGBAf* color)
{
    MaterialOf(self).SetColor(PropertyID(propertyName), *color);
}

Matrix4x4f Material_GetMatrix(MonoObject* self, MonoString* propertyName)
{
    return MaterialOf(self).GetMatrix(PropertyID(propertyName));
}

void Material_INTERNAL_CALL_SetMatrix(MonoObject* self, MonoString* propertyName, const Matrix4x4f* matrix)
{
    MaterialOf(self).SetMatrix(PropertyID(propertyName), *matrix);
}

MonoObject* Material_GetTexture(MonoObject* self, MonoString* propertyName)
{
    return GetOrCreateManagedWrapper(MaterialOf(self).GetTexture(PropertyID(propertyName)));
}

void Material_SetTexture(MonoObject* self, MonoString* propertyName, MonoObject* texture)
{
    Material& material = MaterialOf(self);
    // A null texture from the script is passed on as null, not treated as an error.
    material.SetTexture(PropertyID(propertyName), ScriptObjectToOrNull<Texture>(texture));
}

// The vector comes back through output, not as a return value; the scale and pivot getters do the
// same.
void Material_Internal_GetTextureOffset(MonoObject* self, MonoString* propertyName, Vector2f* output)
{
    *output = MaterialOf(self).GetTextureOffset(PropertyID(propertyName));
}

void Material_INTERNAL_CALL_SetTextureOffset(MonoObject* self, MonoString* propertyName, const Vector2f* offset)
{
    MaterialOf(self).SetTextureOffset(PropertyID(propertyName), *offset);
}

void Material_Internal_GetTextureScale(MonoObject* self, MonoString* propertyName, Vector2f* output)
{
    *output = MaterialOf(self).GetTextureScale(PropertyID(propertyName));
}

void Material_INTERNAL_CALL_SetTextureScale(MonoObject* self, MonoString* propertyName, const Vector2f* scale)
{
    MaterialOf(self).SetTextureScale(PropertyID(propertyName), *scale);
}

void Material_Internal_GetTexturePivot(MonoObject* self, MonoString* propertyName, Vector2f* output)
{
    *output = MaterialOf(self).GetTexturePivot(PropertyID(propertyName));
}

// Shader --------------------------------------------------------------------------------------

MonoObject* Shader_Find(MonoString* name)
{
    // Looks the name up in the script mapper, while Shader_FindBuiltin asks the built-in resource
    // manager.
    return GetOrCreateManagedWrapper(GetScriptMapper().FindShader(ManagedStringToString(name)));
}

MonoObject* Shader_FindBuiltin(MonoString* name)
{
    return GetOrCreateManagedWrapper(
        GetBuiltinResourceManager().GetResource(ClassID::Shader, ManagedStringToString(name)));
}

MonoBoolean Shader_get_isSupported(MonoObject* self)
{
    return ShaderOf(self).IsSupported();
}

int32_t Shader_get_renderQueue(MonoObject* self)
{
    const IntShader* parsed = ShaderOf(self).GetParsedForm();
    // A shader without a parsed form reports queue 0.
    return parsed != nullptr ? parsed->GetRenderQueue() : 0;
}

int32_t Shader_get_maximumLOD(MonoObject* self)
{
    return ShaderOf(self).GetMaximumLOD();
}

void Shader_set_maximumLOD(MonoObject* self, int32_t value)
{
    ShaderOf(self).SetMaximumLOD(value);
}

int32_t Shader_get_globalMaximumLOD()
{
    return Shader::GetGlobalMaximumLOD();
}

void Shader_set_globalMaximumLOD(int32_t value)
{
    // This limit is static to Shader, where Shader_set_maximumLOD sets the limit of a single
    // shader.
    Shader::SetGlobalMaximumLOD(value);
}

void Shader_EnableKeyword(MonoString* keyword)
{
    SetKeyword(keyword, true);
}

void Shader_DisableKeyword(MonoString* keyword)
{
    SetKeyword(keyword, false);
}

int32_t Shader_PropertyToID(MonoString* name)
{
    // This is the same ID the by-name calls use, and the one that MaterialPropertyBlock entries
    // expect as nameID. It holds as long as the names keep their ids, that is, until the
    // generation checked in PropertyID changes.
    return PropertyID(name);
}

void Shader_SetGlobalFloat(MonoString* propertyName, float value)
{
    GetGlobalPropertySheet().SetFloat(PropertyID(propertyName), value);
}

void Shader_INTERNAL_CALL_SetGlobalColor(MonoString* propertyName, const ColorRGBAf* color)
{
    // The global sheet gets the colour as a plain vector, with r, g, b, a in x, y, z, w.
    GetGlobalPropertySheet().SetVector(PropertyID(propertyName), Vector4f(color->r, color->g, color->b, color->a));
}

void Shader_INTERNAL_CALL_SetGlobalMatrix(MonoString* propertyName, const Matrix4x4f* matrix)
{
    GetGlobalPropertySheet().SetMatrix(PropertyID(propertyName), *matrix);
}

void Shader_SetGlobalTexture(MonoString* propertyName, MonoObject* texture)
{
    const int id = PropertyID(propertyName);
    GetGlobalPropertySheet().SetTexture(id, ScriptObjectTo<Texture>(texture));
}

void Shader_SetGlobalTexGenMode(MonoString* propertyName, int32_t mode)
{
    // The texture entry is made if the name has none yet, so the mode can be set before any
    // texture.
    GetGlobalPropertySheet().GetOrCreateTexEnvEntry(PropertyID(propertyName)).env->SetTexGenMode(mode);
}

void Shader_SetGlobalTextureMatrixName(MonoString* propertyName, MonoString* matrixName)
{
    // The matrix is linked by its property ID, not by its value, so the matrix itself is set
    // separately under that name.
    TexEnv& env = *GetGlobalPropertySheet().GetOrCreateTexEnvEntry(PropertyID(propertyName)).env;
    env.SetMatrixName(PropertyID(matrixName));
}

// MaterialPropertyBlock -----------------------------------------------------------------------

void MaterialPropertyBlock_InitBlock(MonoObject* self)
{
    // The managed object holds the pointer from here until DestroyBlock. This has to run once per
    // object, before the Clear and Add calls, which raise a null reference exception while the
    // field is empty.
    SetManagedRecordField(self, new MaterialPropertyBlock());
}

void MaterialPropertyBlock_DestroyBlock(MonoObject* self)
{
    // Reads the field directly instead of through BlockOf, so destroying a block twice, or one
    // never initialised, returns quietly instead of raising an exception.
    auto* block = static_cast<MaterialPropertyBlock*>(GetManagedRecordField(self));
    if (block == nullptr)
        return;
    // The field is emptied before the block is released, so later calls find null and not a
    // pointer to a released block.
    SetManagedRecordField(self, nullptr);
    block->Release();
}

void MaterialPropertyBlock_Clear(MonoObject* self)
{
    BlockOf(self).Clear();
}

// A full block drops further entries silently.
void MaterialPropertyBlock_AddFloat(MonoObject* self, int32_t nameID, float value)
{
    BlockOf(self).AddFloat(nameID, value);
}

// The ID is used as given, without a name lookup; scripts get it from Shader_PropertyToID.
void MaterialPropertyBlock_INTERNAL_CALL_AddVector(MonoObject* self, int32_t nameID, const Vector4f* vector)
{
    BlockOf(self).AddVector(nameID, *vector);
}

void MaterialPropertyBlock_INTERNAL_CALL_AddColor(MonoObject* self, int32_t nameID, const ColorRGBAf* color)
{
    // Blocks get colours as vectors, in the same r, g, b, a order as the global sheet.
    BlockOf(self).AddVector(nameID, Vector4f(color->r, color->g, color->b, color->a));
}

void MaterialPropertyBlock_INTERNAL_CALL_AddMatrix(MonoObject* self, int32_t nameID, const Matrix4x4f* matrix)
{
    BlockOf(self).AddMatrix(nameID, *matrix);
}
