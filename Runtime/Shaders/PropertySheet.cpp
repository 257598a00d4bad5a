// Shader property values by name id, texture assignment with texel sizes, and the global sheet.
#include "Runtime/Shaders/PropertySheet.h"

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertyDescriptionList.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <atomic>

namespace
{
// Keeps shader values in one map per kind and hands out direct pointers into them. Setters
// overwrite a value in place or insert it, and an insertion through them draws a new layout
// version, which tells holders of cached pointers to look names up again. Texture assignment goes
// through a texture entry that links to a texel-size vector living in the same sheet's vector map.
// Those links and the fast matrix slots rely on map values never moving. A single lazily made
// global sheet is managed at the end.
const Vector4f kZeroVector(0.0f, 0.0f, 0.0f, 0.0f);

// Null for a slot without a name, which AddFastMatrixSlot takes as a request to ignore.
const char* FastMatrixSlotName(PropertySheet::FastMatrixSlot slot)
{
    switch (slot)
    {
    case PropertySheet::kLightMatrix0Slot:
        return "_LightMatrix0";
    default:
        return nullptr;
    }
}

// Layout versions of every sheet come from one count, so a new sheet at the address of a
// deleted one never repeats the deleted sheet's version. Zero stands for no sheet.
uint64_t NextLayoutVersion()
{
    // Counting starts at 1 so that zero is never handed out. Relaxed order is enough because only
    // the uniqueness of the number matters, not its order against other memory.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::unique_ptr<PropertySheet>& GlobalSheetStorage()
{
    static std::unique_ptr<PropertySheet> sheet;
    return sheet;
}

std::string PropertyNameOf(int32_t nameId)
{
    FastPropertyName name;
    name.index = nameId;
    return name.GetName();
}
} // namespace

PropertySheet::PropertySheet() : m_LayoutVersion(NextLayoutVersion())
{
}

// Values are copied, but links into the other sheet's storage must not be. Texture entries are
// therefore rebuilt one by one, and the fast matrix slots start out empty: GetFastMatrix on the
// copy gives null until AddFastMatrixSlot is called on it.
PropertySheet::PropertySheet(const PropertySheet& other)
    : m_Floats(other.m_Floats), m_Vectors(other.m_Vectors), m_Matrices(other.m_Matrices),
      m_LayoutVersion(NextLayoutVersion())
{
    for (const auto& [nameId, otherEntry] : other.m_TexEnvs)
    {
        TexEnvEntry& entry = *m_TexEnvs.TryEmplace(nameId).first;
        entry.env = std::make_unique<TexEnv>(*otherEntry.env);
        if (otherEntry.texelSize == nullptr)
            continue;
        // Finds the vector already copied with m_Vectors, or inserts one, so the link points into
        // this sheet and not into the source.
        AddTexelSizeProperty(nameId, entry);
        *entry.texelSize = *otherEntry.texelSize;
    }
}

PropertySheet::~PropertySheet() = default;

// Replaying the list in order makes a later description of the same name and kind win. A name
// declared under two kinds ends up in both maps, since each kind has its own.
std::unique_ptr<PropertySheet> PropertySheet::CreateFromDescriptions(const PropertyDescriptionList& descriptions)
{
    auto sheet = std::make_unique<PropertySheet>();
    for (const auto& description : descriptions.GetDescriptions())
    {
        const float* v = description->values;
        switch (description->kind)
        {
        // Only the value of a range reaches the sheet; its minimum and maximum stay in the
        // description.
        case PropertyDescription::kFloat:
        case PropertyDescription::kRange:
            sheet->SetFloat(description->nameId, v[0]);
            break;
        case PropertyDescription::kColor:
        case PropertyDescription::kVector:
            sheet->SetVector(description->nameId, Vector4f(v[0], v[1], v[2], v[3]));
            break;
        case PropertyDescription::kTexture: {
            TexEnvEntry& entry = *sheet->m_TexEnvs.TryEmplace(description->nameId).first;
            entry.env = std::make_unique<TexEnv>();
            if (description->texture)
                entry.env->InitFromProperty(*description->texture);
            // No texel-size vector is linked yet; the first SetTexture or SetTextureEnv with a
            // texture does that.
            entry.texelSize = nullptr;
            break;
        }
        default:
            break;
        }
    }
    return sheet;
}

const float* PropertySheet::GetFloat(int32_t nameId) const
{
    return m_Floats.Find(nameId);
}

const Vector4f* PropertySheet::GetVector(int32_t nameId) const
{
    return m_Vectors.Find(nameId);
}

const Matrix4x4f* PropertySheet::GetMatrix(int32_t nameId) const
{
    return m_Matrices.Find(nameId);
}

TexEnv* PropertySheet::GetTexEnv(int32_t nameId) const
{
    const TexEnvEntry* entry = m_TexEnvs.Find(nameId);
    return entry != nullptr ? entry->env.get() : nullptr;
}

// A missing float reads as 0, so callers that must tell the two apart need GetFloat.
float PropertySheet::GetFloatValue(int32_t nameId) const
{
    const float* value = GetFloat(nameId);
    return value != nullptr ? *value : 0.0f;
}

const Vector4f& PropertySheet::GetVectorOrZero(int32_t nameId) const
{
    const Vector4f* value = GetVector(nameId);
    return value != nullptr ? *value : kZeroVector;
}

bool PropertySheet::HasProperty(int32_t nameId) const
{
    return m_Floats.Contains(nameId) || m_Vectors.Contains(nameId) || m_Matrices.Contains(nameId) ||
           m_TexEnvs.Contains(nameId);
}

// Takes a fresh number from the shared count instead of adding one to its own, which could collide
// with another sheet's version.
void PropertySheet::LayoutChanged()
{
    m_LayoutVersion = NextLayoutVersion();
}

bool PropertySheet::SetFloat(int32_t nameId, float value)
{
    return LayoutChangedIf(m_Floats.InsertOrAssign(nameId, value));
}

bool PropertySheet::SetVector(int32_t nameId, const Vector4f& value)
{
    return LayoutChangedIf(m_Vectors.InsertOrAssign(nameId, value));
}

bool PropertySheet::SetVectorComponents(int32_t nameId, float x, float y, float z, float w)
{
    return SetVector(nameId, Vector4f(x, y, z, w));
}

bool PropertySheet::SetMatrix(int32_t nameId, const Matrix4x4f& value)
{
    return LayoutChangedIf(m_Matrices.InsertOrAssign(nameId, value));
}

void PropertySheet::SetVectorComponent(int32_t nameId, int index, float value)
{
    // Checked before the map is touched, so a bad index doesn't create the vector either.
    if (index < 0 || index > 3)
        return;
    // Setting component 2 to 5 on a missing name gives (0, 0, 5, 0); on an existing vector the
    // other three components are kept.
    const auto [vector, inserted] = m_Vectors.TryEmplace(nameId, kZeroVector);
    LayoutChangedIf(inserted);
    (&vector->x)[index] = value;
}

// A newly inserted entry has no environment, so it is made here. Callers can then use env without
// a null check, and scale, offset or rotation can be set before any texture is assigned.
PropertySheet::TexEnvEntry& PropertySheet::GetOrCreateTexEnvEntry(int32_t nameId)
{
    const auto [found, inserted] = m_TexEnvs.TryEmplace(nameId);
    LayoutChangedIf(inserted);
    TexEnvEntry& entry = *found;
    if (!entry.env)
    {
        entry.env = std::make_unique<TexEnv>();
        entry.texelSize = nullptr;
    }
    return entry;
}

void PropertySheet::SetTextureScale(int32_t nameId, float x, float y)
{
    GetOrCreateTexEnvEntry(nameId).env->SetScale(x, y);
}

void PropertySheet::SetTextureOffset(int32_t nameId, float x, float y)
{
    GetOrCreateTexEnvEntry(nameId).env->SetOffset(x, y);
}

void PropertySheet::SetTextureRotation(int32_t nameId, float degrees)
{
    GetOrCreateTexEnvEntry(nameId).env->SetRotation(degrees);
}

void PropertySheet::SetTextureScaleOffsetComponent(int32_t nameId, int index, float value)
{
    GetOrCreateTexEnvEntry(nameId).env->SetScaleOffsetComponent(index, value);
}

// For "_MainTex" this links the vector "_MainTex_TexelSize". TryEmplace leaves an existing
// vector's value alone, so a property that was detached and assigned again gets its old vector
// back without a layout change.
void PropertySheet::AddTexelSizeProperty(int32_t nameId, TexEnvEntry& entry)
{
    if (entry.texelSize != nullptr)
        return;
    FastPropertyName texelSizeName;
    texelSizeName.Init((PropertyNameOf(nameId) + "_TexelSize").c_str());
    const auto [texelSize, inserted] = m_Vectors.TryEmplace(texelSizeName.index, 1.0f, 1.0f, 0.0f, 0.0f);
    LayoutChangedIf(inserted);
    entry.texelSize = texelSize;
}

TexEnv& PropertySheet::SetTexture(int32_t nameId, Texture* texture)
{
    TexEnvEntry& entry = GetOrCreateTexEnvEntry(nameId);
    if (texture == nullptr)
        return DetachTexture(entry);
    entry.env->SetTexture(texture->GetTextureID(), texture->GetDimension(), texture);
    return FinishTextureAssignment(nameId, entry, *texture);
}

TexEnv& PropertySheet::SetTextureEnv(int32_t nameId, Texture* texture, float scaleX, float scaleY, float offsetX,
                                     float offsetY, float pivotX, float pivotY, float rotation)
{
    TexEnvEntry& entry = GetOrCreateTexEnvEntry(nameId);
    // Without a texture the scale, offset, pivot and rotation arguments are ignored.
    if (texture == nullptr)
        return DetachTexture(entry);
    TexEnv& env = *entry.env;
    env.SetTexture(texture->GetTextureID(), texture->GetDimension(), texture);
    env.SetOffset(offsetX, offsetY);
    env.SetScale(scaleX, scaleY);
    env.SetPivot(pivotX, pivotY);
    env.SetRotation(rotation);
    return FinishTextureAssignment(nameId, entry, *texture);
}

// The entry itself remains, so the name still resolves and the layout version is unchanged.
// Dropping the link makes the next assignment go through AddTexelSizeProperty again.
TexEnv& PropertySheet::DetachTexture(TexEnvEntry& entry)
{
    entry.env->SetTexture(0, kTexDimNone, nullptr);
    // The texel-size vector stays in the sheet with its last value.
    entry.texelSize = nullptr;
    return *entry.env;
}

TexEnv& PropertySheet::FinishTextureAssignment(int32_t nameId, TexEnvEntry& entry, Texture& texture)
{
    // Must come first: it makes texelSize non-null for the write below, which stores the texel
    // size in x and y and the GL width and height in z and w.
    AddTexelSizeProperty(nameId, entry);
    const Vector2f& texel = texture.GetTexelSize();
    *entry.texelSize =
        Vector4f(texel.x, texel.y, static_cast<float>(texture.GetGLWidth()), static_cast<float>(texture.GetGLHeight()));
    // A mismatch is only reported; the texture stays assigned.
    ReportDimensionMismatch(nameId, *entry.env, texture.GetDimension());
    return *entry.env;
}

void PropertySheet::ReportDimensionMismatch(int32_t nameId, const TexEnv& env, int textureDimension) const
{
    const int declared = env.GetDeclaredDimension();
    if (declared == kTexDimAny || declared == textureDimension)
        return;
    ErrorString(FormatToString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                               GetTextureDimensionName(textureDimension), GetTextureDimensionName(declared),
                               PropertyNameOf(nameId).c_str()));
}

void PropertySheet::AddFastMatrixSlot(FastMatrixSlot slot)
{
    const char* name = FastMatrixSlotName(slot);
    if (name == nullptr)
        return;
    if (!m_FastMatrices)
    {
        m_FastMatrices = std::make_unique<Matrix4x4f*[]>(kFastMatrixSlotCount);
        for (int i = 0; i < kFastMatrixSlotCount; ++i)
            m_FastMatrices[i] = nullptr;
    }
    Matrix4x4f identity;
    identity.SetIdentity();
    // A matrix already set under this name keeps its value; identity is used only when it is
    // missing. The slot then points at the map's own storage, so SetMatrix by name and
    // GetFastMatrix see the same matrix.
    const auto [matrix, inserted] = m_Matrices.TryEmplace(FastPropertyName(name).index, identity);
    LayoutChangedIf(inserted);
    m_FastMatrices[slot] = matrix;
}

// Null for a slot out of range or one that AddFastMatrixSlot hasn't filled.
Matrix4x4f* PropertySheet::GetFastMatrix(FastMatrixSlot slot) const
{
    if (!m_FastMatrices || slot < 0 || slot >= kFastMatrixSlotCount)
        return nullptr;
    return m_FastMatrices[slot];
}

// With 2 in from, 6 in to and t = 0.25, the result is 2 * 0.75 + 6 * 0.25 = 3; if to lacks the
// name it is 1.5. Names found only in to are skipped, matrices and texture environments are left
// alone, and t isn't clamped. Texel-size vectors are ordinary vectors here and get blended too.
void PropertySheet::Lerp(PropertySheet& destination, const PropertySheet& from, const PropertySheet& to, float t)
{
    for (const auto& [nameId, value] : from.m_Floats)
        destination.SetFloat(nameId, value * (1.0f - t) + to.GetFloatValue(nameId) * t);
    for (const auto& [nameId, value] : from.m_Vectors)
        destination.SetVector(nameId, value * (1.0f - t) + to.GetVectorOrZero(nameId) * t);
}

PropertySheet& GetGlobalPropertySheet()
{
    std::unique_ptr<PropertySheet>& sheet = GlobalSheetStorage();
    if (!sheet)
        sheet = std::make_unique<PropertySheet>();
    return *sheet;
}

// Never creates the sheet, unlike GetGlobalPropertySheet, so it suits code that may run after
// clean-up.
PropertySheet* GetGlobalPropertySheetIfExists()
{
    return GlobalSheetStorage().get();
}

// References and pointers into the sheet dangle afterwards. A later GetGlobalPropertySheet makes
// an empty sheet with a new layout version, so cached lookups don't match it.
void DestroyGlobalPropertySheet()
{
    GlobalSheetStorage().reset();
}

const char* GetTextureDimensionName(int dimension)
{
    // Indexed by the dimension value, so the order must follow the dimension constants and cover
    // every value up to kTexDimAny, which the check below lets through.
    static const char* const kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    if (dimension < 0 || dimension > kTexDimAny)
        return "unknown";
    return kNames[dimension];
}
