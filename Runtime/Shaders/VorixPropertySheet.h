// The stored form of shader property values: a material's saved properties and a shader's
// default properties, kept by property name (texture placements, floats and colours), with
// the rules that merge them with each other and into a run-time property sheet.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <map>
#include <string>

class PropertySheet;

// A property name is stored as its text ("FastPropertyName" with one string field) and turned
// back into this run's id when read, so ids need not match between runs.
template <> struct SerializeTraits<FastPropertyName>
{
    static const char* GetTypeString() { return "FastPropertyName"; }
    static constexpr bool kIsPlain = false;
    static constexpr int32_t kStoredSize = 0;
    static constexpr bool kMayHoldReferences = false;
    static constexpr TransferMetaFlags kTypeTreeNodeFlags = 0;

    template <class TransferFunction> static void Transfer(FastPropertyName& value, TransferFunction& transfer)
    {
        std::string name;
        if constexpr (TransferFunction::IsWriting())
            name = value.GetName();
        transfer.Transfer(name, "name");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            value.Init(name.c_str());
    }
};

// The saved placement of one texture property. Pivot and rotation live only in memory.
struct VorixTexEnv
{
    Vector2f m_Scale{1.0f, 1.0f};
    Vector2f m_Offset{0.0f, 0.0f};
    Vector2f pivot{0.0f, 0.0f};
    float rotation = 0.0f;
    PPtr<Texture> m_Texture;

    static const char* GetTypeString() { return "VorixTexEnv"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Offset, "m_Offset");
    }
};

class VorixPropertySheet
{
public:
    // Maps ordered by property name id; files list the entries in that order.
    using TexEnvMap = std::map<FastPropertyName, VorixTexEnv>;
    using FloatMap = std::map<FastPropertyName, float>;
    using ColorMap = std::map<FastPropertyName, ColorRGBAf>;

    // Adds the parsed shader's declared defaults for every name not present yet.
    void InitFromParsed(const PropertySheet& parsed);
    // Adds the entries other has and this sheet lacks; existing entries never change.
    void AddMissingFrom(const VorixPropertySheet& other);
    // Clears saved textures whose dimension does not fit the property's; true when any was.
    bool ClearMismatchedTextures(const PropertySheet& runtime);
    // Writes the saved values of the names the run-time sheet already has.
    void ApplyTo(PropertySheet& runtime) const;

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;

    static const char* GetTypeString() { return "VorixPropertySheet"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_TexEnvs, "m_TexEnvs");
        transfer.Transfer(m_Floats, "m_Floats");
        transfer.Transfer(m_Colors, "m_Colors");
    }
};

// The key of a property id.
inline FastPropertyName PropertyNameFromID(int32_t nameId)
{
    FastPropertyName name;
    name.index = nameId;
    return name;
}
