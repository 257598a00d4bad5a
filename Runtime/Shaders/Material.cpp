// Materials: the run-time sheet built from the shader's defaults and the saved values,
// property access, passes, copies, creation and the built-in materials.
#include "Runtime/Shaders/Material.h"

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SubShader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Vorix
{
namespace
{
constexpr int kHiddenInternalFlags = 13;

// The one slot for the shared default material: GetDefault fills it on demand and the destructor
// empties it.
Material*& DefaultMaterial()
{
    static Material* material = nullptr;
    return material;
}
} // namespace

Material::Material(BaseAllocator* allocator, ObjectCreationMode mode) : NamedObject(allocator, mode), m_ShaderLink(this)
{
}

Material::~Material()
{
    // Without this, GetDefault would go on returning a destroyed material; with the slot empty, it
    // makes a new one.
    if (DefaultMaterial() == this)
        DefaultMaterial() = nullptr;
    m_Sheet.reset();
    m_ShaderLink.RemoveFromList();
}

// Beyond the base class's data, only the shader reference and the saved values are transferred.
// The sheet, the queue word and the instance owner are run-time state.
template <class TransferFunction> void Material::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    transfer.Transfer(m_Shader, "m_Shader", kMetaFlagKeepReferenceOnCopy);
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(Material)

void Material::PostLoadAwake(AwakeFromLoadMode mode)
{
    Super::PostLoadAwake(mode);
    ClearPropertySheet();
}

void Material::Reset()
{
    Super::Reset();
    ClearPropertySheet();
    m_SavedProperties = VorixPropertySheet();
    // GetShader falls back to the default shader, so a material with no shader still receives a
    // set of default values.
    m_SavedProperties.AddMissingFrom(GetShader()->GetDefaultProperties());
    BuildProperties();
}

Shader* Material::DereferenceShader() const
{
    return m_Shader.Dereference();
}

Shader* Material::GetShader() const
{
    Shader* shader = DereferenceShader();
    return shader != nullptr ? shader : Shader::GetDefault();
}

void Material::SetShader(Shader* shader)
{
    // Leaves the old shader's list of users first; BuildProperties joins the new shader's list
    // once the reference has changed.
    m_ShaderLink.RemoveFromList();
    m_Shader = PPtr<Shader>(shader);
    SetDirty();
    if (shader != nullptr)
    {
        m_SavedProperties.AddMissingFrom(shader->GetDefaultProperties());
        BuildProperties();
        return;
    }
    // The existing sheet stays until the next rebuild.
    if (m_RenderQueue >= 0)
        m_RenderQueue = Shader::GetDefault()->GetParsedForm()->GetRenderQueue();
}

void Material::ClearPropertySheet()
{
    m_Sheet.reset();
    m_ShaderLink.RemoveFromList();
}

// Rebuilds the sheet in layers: the shader's own sheet first, then its default properties, then
// the saved values. Values that were set only on the old sheet are lost.
void Material::BuildProperties()
{
    m_Sheet.reset();
    Shader* shader = GetShader();
    // A queue set on the material has bit 31 set, which makes the word negative. So only a word >=
    // 0 follows the shader's queue.
    if (m_RenderQueue >= 0)
        m_RenderQueue = shader->GetParsedForm()->GetRenderQueue();
    m_Sheet = shader->CreatePropertySheet();

    // Both are always checked, so that every wrong binding is cleared in one build.
    const bool clearedDefaults = shader->GetDefaultProperties().ClearMismatchedTextures(*m_Sheet);
    const bool clearedSaved = m_SavedProperties.ClearMismatchedTextures(*m_Sheet);
    if (clearedDefaults || clearedSaved)
        ErrorString("The material had textures of the wrong type assigned. Texture bindings cleared", GetInstanceID());

    // Saved values win over the shader's defaults.
    shader->GetDefaultProperties().ApplyTo(*m_Sheet);
    m_SavedProperties.ApplyTo(*m_Sheet);

    // Only the material's own shader gets it as a user. When the default shader stands in, the
    // material is not registered with it.
    if (Shader* own = DereferenceShader())
        own->AddMaterialUser(m_ShaderLink);
}

PropertySheet& Material::GetProperties()
{
    if (!m_Sheet)
        BuildProperties();
    return *m_Sheet;
}

// Counts the passes of the first sub-shader, the same sub-shader 0 that SetPass uses.
int Material::GetPassCount() const
{
    const auto& subShaders = GetShader()->GetParsedForm()->GetSubShaders();
    return subShaders.empty() ? 0 : subShaders.front()->GetPassCount();
}

int Material::GetRenderQueue()
{
    // Called for its side effect: a missing sheet is built, which also refreshes a queue taken
    // from the shader. The mask then removes bit 31, so a custom 3000 is returned as 3000.
    GetProperties();
    return m_RenderQueue & ~kQueueSetOnMaterial;
}

std::string Material::GetTag(const std::string& tagName, bool firstSubShaderOnly, const std::string& defaultValue) const
{
    // Uses the material's own shader only: without one the caller's default value is returned,
    // even though drawing would use the default shader.
    const Shader* shader = DereferenceShader();
    if (shader == nullptr)
        return defaultValue;
    const int value = shader->GetParsedForm()->FindTag(ShaderTagToID(tagName), firstSubShaderOnly);
    return value != -1 ? ShaderTagIDToName(value) : defaultValue;
}

const VertexChannelBindings* Material::SetPass(int passIndex)
{
    if (Shader* shader = DereferenceShader())
        return shader->SetPass(0, passIndex, &GetProperties());
    // With no shader of its own, the material draws with the default shader and that shader's own
    // sheet, so the material's values play no part.
    const Shader* fallback = Shader::GetDefault();
    return fallback->SetPass(0, passIndex, fallback->GetParsedForm()->GetPropertySheet());
}

// Draws with a shader other than the material's own while still feeding it this material's sheet.
// The material's shader reference does not change.
void Material::SetPassWithShader(int passIndex, Shader& shader, int subShaderIndex)
{
    shader.SetPass(subShaderIndex, passIndex, &GetProperties());
}

// The saved values are keyed by property name, the sheet by ID, hence the conversion. The pointer
// leads into m_SavedProperties, so the setters change the saved entry through it; null means there
// is no such entry.
VorixTexEnv* Material::FindSavedTexEnv(int nameId)
{
    const auto found = m_SavedProperties.m_TexEnvs.find(PropertyNameFromID(nameId));
    return found != m_SavedProperties.m_TexEnvs.end() ? &found->second : nullptr;
}

const VorixTexEnv* Material::FindSavedTexEnv(int nameId) const
{
    const auto found = m_SavedProperties.m_TexEnvs.find(PropertyNameFromID(nameId));
    return found != m_SavedProperties.m_TexEnvs.end() ? &found->second : nullptr;
}

bool Material::HasProperty(int nameId)
{
    return GetProperties().HasProperty(nameId);
}

float Material::GetFloat(int nameId)
{
    const float* value = GetProperties().GetFloat(nameId);
    return value != nullptr ? *value : 0.0f;
}

// The value always goes to the sheet, but to the saved values only if they already have the
// property. Otherwise the material is not marked dirty and the value lasts only until the sheet is
// rebuilt. The colour and texture setters follow the same pattern.
void Material::SetFloat(int nameId, float value)
{
    PropertySheet& sheet = GetProperties();
    const auto saved = m_SavedProperties.m_Floats.find(PropertyNameFromID(nameId));
    if (saved != m_SavedProperties.m_Floats.end())
    {
        saved->second = value;
        SetDirty();
    }
    sheet.SetFloat(nameId, value);
}

ColorRGBAf Material::GetColor(int nameId)
{
    const Vector4f* value = GetProperties().GetVector(nameId);
    // Colours are kept in the sheet as vectors, with x, y, z, w holding r, g, b, a. A missing
    // property reads as transparent black.
    return value != nullptr ? ColorRGBAf(value->x, value->y, value->z, value->w) : ColorRGBAf(0, 0, 0, 0);
}

void Material::SetColor(int nameId, const ColorRGBAf& color)
{
    PropertySheet& sheet = GetProperties();
    const auto saved = m_SavedProperties.m_Colors.find(PropertyNameFromID(nameId));
    if (saved != m_SavedProperties.m_Colors.end())
    {
        saved->second = color;
        SetDirty();
    }
    sheet.SetVectorComponents(nameId, color.r, color.g, color.b, color.a);
}

void Material::SetColorComponent(int nameId, int index, float value)
{
    PropertySheet& sheet = GetProperties();
    const auto saved = m_SavedProperties.m_Colors.find(PropertyNameFromID(nameId));
    // An index outside 0..3 leaves the saved colour untouched, which keeps the component array
    // below within bounds.
    if (saved != m_SavedProperties.m_Colors.end() && index >= 0 && index < 4)
    {
        float* components[4] = {&saved->second.r, &saved->second.g, &saved->second.b, &saved->second.a};
        *components[index] = value;
        SetDirty();
    }
    sheet.SetVectorComponent(nameId, index, value);
}

Matrix4x4f Material::GetMatrix(int nameId)
{
    const Matrix4x4f* value = GetProperties().GetMatrix(nameId);
    return value != nullptr ? *value : Matrix4x4f::identity;
}

void Material::SetMatrix(int nameId, const Matrix4x4f& matrix)
{
    // Goes to the sheet only, with no saved counterpart, so the matrix is gone once the sheet is
    // cleared or rebuilt.
    GetProperties().SetMatrix(nameId, matrix);
}

// Reads the saved entry and not the sheet, so the call can stay const and never builds one. The
// scale, offset and pivot getters do the same, with 1,1 or 0,0 when there is no entry.
Texture* Material::GetTexture(int nameId) const
{
    const VorixTexEnv* saved = FindSavedTexEnv(nameId);
    return saved != nullptr ? saved->m_Texture.Dereference() : nullptr;
}

void Material::SetTexture(int nameId, Texture* texture)
{
    PropertySheet& sheet = GetProperties();
    if (VorixTexEnv* saved = FindSavedTexEnv(nameId))
    {
        saved->m_Texture = PPtr<Texture>(texture);
        SetDirty();
    }
    sheet.SetTexture(nameId, texture);
}

Vector2f Material::GetTextureScale(int nameId) const
{
    const VorixTexEnv* saved = FindSavedTexEnv(nameId);
    return saved != nullptr ? saved->m_Scale : Vector2f(1.0f, 1.0f);
}

Vector2f Material::GetTextureOffset(int nameId) const
{
    const VorixTexEnv* saved = FindSavedTexEnv(nameId);
    return saved != nullptr ? saved->m_Offset : Vector2f(0.0f, 0.0f);
}

Vector2f Material::GetTexturePivot(int nameId) const
{
    const VorixTexEnv* saved = FindSavedTexEnv(nameId);
    return saved != nullptr ? saved->pivot : Vector2f(0.0f, 0.0f);
}

void Material::SetTextureScale(int nameId, const Vector2f& scale)
{
    PropertySheet& sheet = GetProperties();
    if (VorixTexEnv* saved = FindSavedTexEnv(nameId))
    {
        saved->m_Scale = scale;
        SetDirty();
    }
    sheet.SetTextureScale(nameId, scale.x, scale.y);
}

void Material::SetTextureOffset(int nameId, const Vector2f& offset)
{
    PropertySheet& sheet = GetProperties();
    if (VorixTexEnv* saved = FindSavedTexEnv(nameId))
    {
        saved->m_Offset = offset;
        SetDirty();
    }
    sheet.SetTextureOffset(nameId, offset.x, offset.y);
}

void Material::SetTextureRotation(int nameId, float degrees)
{
    PropertySheet& sheet = GetProperties();
    if (VorixTexEnv* saved = FindSavedTexEnv(nameId))
    {
        saved->rotation = degrees;
        SetDirty();
    }
    sheet.SetTextureRotation(nameId, degrees);
}

void Material::SetTextureScaleOffsetComponent(int nameId, int index, float value)
{
    PropertySheet& sheet = GetProperties();
    VorixTexEnv* saved = FindSavedTexEnv(nameId);
    if (saved != nullptr && index >= 0 && index < 4)
    {
        // Index 2, for example, writes m_Offset.x and leaves the other three values as they were.
        float* components[4] = {&saved->m_Scale.x, &saved->m_Scale.y, &saved->m_Offset.x, &saved->m_Offset.y};
        *components[index] = value;
        SetDirty();
    }
    sheet.SetTextureScaleOffsetComponent(nameId, index, value);
}

Material* Material::NewMaterial(AwakeFromLoadMode awakeMode)
{
    auto* material = static_cast<Material*>(Object::Produce(ClassID::Material, 0, nullptr, kCreateObjectDefault));
    // Reset fills the saved values and builds a sheet, which PostLoadAwake then drops. The new
    // material is therefore returned without a sheet.
    material->Reset();
    material->PostLoadAwake(awakeMode);
    return material;
}

Material* Material::CreateMaterial(Shader& shader, int hideFlags)
{
    Material* material = NewMaterial(kAwakeCreatedFromCode);
    material->SetHideFlags(hideFlags);
    material->SetName(shader.GetName());
    material->m_Shader = PPtr<Shader>(&shader);
    material->m_SavedProperties.AddMissingFrom(shader.GetDefaultProperties());
    // Needed because NewMaterial prepared the material before it had this shader; building now
    // takes the queue and sheet from it and registers the material as its user.
    material->BuildProperties();
    return material;
}

Material* Material::CreateFromMaterial(Material& source, int hideFlags)
{
    Material* material = NewMaterial(kAwakeCreatedFromCode);
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->m_SavedProperties.AddMissingFrom(source.m_SavedProperties);
    material->BuildProperties();
    return material;
}

// The script must be set and the shader awoken before CreateMaterial, which reads the shader's
// name and default properties. Shader and material get the same hide flags.
Material* Material::CreateFromShaderText(const std::string& text, int hideFlags)
{
    auto* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader, 0, nullptr, kCreateObjectDefault));
    shader->Reset();
    shader->SetHideFlags(hideFlags);
    shader->SetScript(text);
    shader->PostLoadAwake(kAwakeCreatedFromCode);
    return CreateMaterial(*shader, hideFlags);
}

void Material::CopyPropertiesFromMaterial(Material& source)
{
    m_SavedProperties = source.m_SavedProperties;
    const PropertySheet& sourceSheet = source.GetProperties();
    // Copies the whole sheet, including values that were set only there, such as matrices. The
    // target keeps its own shader, and a queue set on it is kept too.
    m_Sheet = std::make_unique<PropertySheet>(sourceSheet);
    if (m_RenderQueue >= 0)
        m_RenderQueue = GetShader()->GetParsedForm()->GetRenderQueue();
}

Material* Material::GetInstantiatedMaterial(Material* material, const Object* owner, bool quiet)
{
    if (material == nullptr)
        material = GetBuiltinMaterial("Default-Diffuse.mat");
    if (material == nullptr)
        return nullptr;
    const int ownerID = owner != nullptr ? owner->GetInstanceID() : 0;
    // The owner is recognised by the ID stored in the copy, so the caller must keep the returned
    // copy and pass it in next time; the original is never marked. A null owner has ID 0, the
    // value of an uninstanced material, and so gets that material back unchanged.
    if (material->m_InstanceOwner == ownerID)
        return material;
    // Only reports; the copy is made all the same.
    if (!quiet && !IsWorldPlaying())
        ErrorString("Instantiating material due to calling renderer.material during edit mode. This will leak "
                    "materials into the scene. You most likely want to use renderer.sharedMaterial instead.",
                    ownerID);

    Material* copy = NewMaterial(kAwakeCreatedFromCode);
    copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    copy->m_InstanceOwner = ownerID;
    copy->m_Shader = material->m_Shader;
    // Carries over values that exist only in the sheet. If the source has none yet, the copy
    // builds its own on first use.
    if (material->m_Sheet)
        copy->m_Sheet = std::make_unique<PropertySheet>(*material->m_Sheet);
    // The whole word is copied, bit 31 included, so a custom queue stays custom in the copy.
    copy->m_RenderQueue = material->m_RenderQueue;
    copy->m_SavedProperties = material->m_SavedProperties;
    if (Shader* shader = copy->DereferenceShader())
        shader->AddMaterialUser(copy->m_ShaderLink);
    return copy;
}

Material* Material::GetDefault()
{
    if (DefaultMaterial() == nullptr)
    {
        // No shader is assigned, so GetShader gives it the default shader.
        DefaultMaterial() = NewMaterial(kAwakeCreatedFromCode);
        DefaultMaterial()->SetHideFlags(kHiddenInternalFlags);
    }
    return DefaultMaterial();
}
} // namespace Vorix

Vorix::Material* GetBuiltinMaterial(const std::string& name)
{
    return GetBuiltinResourceManager().GetResource<Vorix::Material>(name);
}
