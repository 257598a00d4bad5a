// Saved shader property values: defaults from parsed declarations, merging, texture dimension
// checks and application to a run-time property sheet.
#include "Runtime/Shaders/VorixPropertySheet.h"

#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"

namespace
{
// Moves shader property values between a stored form keyed by name and a run-time sheet keyed by
// id. Defaults and merges only fill gaps, since a map insert leaves an existing key alone, so
// whichever sheet is added first wins. Checking and applying go the other way: they walk the
// run-time sheet's properties and look each one up among the saved values.
template <class Map> void AddMissing(Map& destination, const Map& source)
{
    for (const auto& entry : source)
        destination.insert(entry);
}
} // namespace

void VorixPropertySheet::InitFromParsed(const PropertySheet& parsed)
{
    for (const auto& [nameId, value] : parsed.GetFloats())
        m_Floats.insert({PropertyNameFromID(nameId), value});
    // Vectors are stored as colours, x to r through w to a; ApplyTo unpacks them in the same
    // order.
    for (const auto& [nameId, value] : parsed.GetVectors())
        m_Colors.insert({PropertyNameFromID(nameId), ColorRGBAf(value.x, value.y, value.z, value.w)});
    for (const auto& [nameId, entry] : parsed.GetTexEnvs())
    {
        const FastPropertyName name = PropertyNameFromID(nameId);
        if (m_TexEnvs.count(name) != 0)
            continue;
        const Matrix4x4f& matrix = entry.env->GetMatrix();
        VorixTexEnv saved;
        // Scale sits on the matrix diagonal and offset in its fourth column: entries (0,0)=2 and
        // (0,3)=0.5 give an x scale of 2 and an x offset of 0.5. The texture reference stays at
        // its default.
        saved.m_Scale = Vector2f(matrix.Get(0, 0), matrix.Get(1, 1));
        saved.m_Offset = Vector2f(matrix.Get(0, 3), matrix.Get(1, 3));
        m_TexEnvs.insert({name, saved});
    }
}

void VorixPropertySheet::AddMissingFrom(const VorixPropertySheet& other)
{
    AddMissing(m_Floats, other.m_Floats);
    AddMissing(m_Colors, other.m_Colors);
    AddMissing(m_TexEnvs, other.m_TexEnvs);
}

bool VorixPropertySheet::ClearMismatchedTextures(const PropertySheet& runtime)
{
    bool cleared = false;
    for (const auto& [nameId, entry] : runtime.GetTexEnvs())
    {
        const int dimension = entry.env->GetDeclaredDimension();
        if (dimension == kTexDimAny)
            continue;
        const auto saved = m_TexEnvs.find(PropertyNameFromID(nameId));
        if (saved == m_TexEnvs.end())
            continue;
        const Texture* texture = saved->second.m_Texture.Dereference();
        // A reference that yields no texture is kept, as there is no dimension to compare.
        if (texture != nullptr && texture->GetDimension() != dimension)
        {
            // Only the reference is reset; the entry keeps its scale and offset.
            saved->second.m_Texture = PPtr<Texture>();
            cleared = true;
        }
    }
    return cleared;
}

void VorixPropertySheet::ApplyTo(PropertySheet& runtime) const
{
    for (const auto& [nameId, value] : runtime.GetFloats())
    {
        const auto saved = m_Floats.find(PropertyNameFromID(nameId));
        // A property with no saved value keeps what the run-time sheet already holds.
        if (saved != m_Floats.end())
            runtime.SetFloat(nameId, saved->second);
    }
    for (const auto& [nameId, value] : runtime.GetVectors())
    {
        const auto saved = m_Colors.find(PropertyNameFromID(nameId));
        if (saved != m_Colors.end())
        {
            const ColorRGBAf& c = saved->second;
            runtime.SetVectorComponents(nameId, c.r, c.g, c.b, c.a);
        }
    }
    for (const auto& [nameId, entry] : runtime.GetTexEnvs())
    {
        const auto saved = m_TexEnvs.find(PropertyNameFromID(nameId));
        if (saved == m_TexEnvs.end())
            continue;
        const VorixTexEnv& env = saved->second;
        // A reference that yields no texture is still applied, as null, together with its
        // placement.
        runtime.SetTextureEnv(nameId, env.m_Texture.Dereference(), env.m_Scale.x, env.m_Scale.y, env.m_Offset.x,
                              env.m_Offset.y, env.pivot.x, env.pivot.y, env.rotation);
    }
}
