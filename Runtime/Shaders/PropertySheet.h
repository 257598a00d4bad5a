// A set of shader property values keyed by property name id: floats, four-float vectors (colours
// are vectors), matrices and texture environments. Shaders, materials and the global sheet hold one.
#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/PropertyValueMap.h"

#include <cstdint>
#include <memory>

class PropertyDescriptionList;
class TexEnv;
class Texture;

class PropertySheet
{
public:
    struct TexEnvEntry
    {
        std::unique_ptr<TexEnv> env;
        // The texture's "_TexelSize" vector in this sheet, or null when none is attached.
        Vector4f* texelSize = nullptr;
    };
    using Floats = PropertyValueMap<float>;
    using Vectors = PropertyValueMap<Vector4f>;
    using Matrices = PropertyValueMap<Matrix4x4f>;
    using TexEnvs = PropertyValueMap<TexEnvEntry>;

    // The direct-reference matrix slots of the global sheet.
    enum FastMatrixSlot
    {
        kLightMatrix0Slot = 0,
        kFastMatrixSlotCount
    };

    PropertySheet();
    // Texture environments are copied and stay linked to the same textures.
    PropertySheet(const PropertySheet& other);
    PropertySheet& operator=(const PropertySheet&) = delete;
    ~PropertySheet();

    // The declared defaults of a shader's properties, later descriptions overwriting earlier ones.
    static std::unique_ptr<PropertySheet> CreateFromDescriptions(const PropertyDescriptionList& descriptions);

    // Changes whenever a name is added to the sheet, and no two sheets ever share a value, so
    // (sheet, layout version) tells whether a name still resolves to the same storage: values
    // are never removed and keep their storage while others are inserted.
    uint64_t GetLayoutVersion() const { return m_LayoutVersion; }

    // Null when the sheet has no value of the name.
    const float* GetFloat(int32_t nameId) const;
    const Vector4f* GetVector(int32_t nameId) const;
    const Matrix4x4f* GetMatrix(int32_t nameId) const;
    TexEnv* GetTexEnv(int32_t nameId) const;
    float GetFloatValue(int32_t nameId) const;
    const Vector4f& GetVectorOrZero(int32_t nameId) const;
    bool HasProperty(int32_t nameId) const;
    // Where the name's value is stored, for writing it in place; null when the sheet has none.
    // The place holds while the layout version does.
    Vector4f* FindVector(int32_t nameId) { return m_Vectors.Find(nameId); }
    Matrix4x4f* FindMatrix(int32_t nameId) { return m_Matrices.Find(nameId); }

    // Each inserts the value when the name is missing, else overwrites it; true when inserted.
    bool SetFloat(int32_t nameId, float value);
    bool SetVector(int32_t nameId, const Vector4f& value);
    bool SetVectorComponents(int32_t nameId, float x, float y, float z, float w);
    bool SetMatrix(int32_t nameId, const Matrix4x4f& value);
    // A missing vector starts as (0, 0, 0, 0).
    void SetVectorComponent(int32_t nameId, int index, float value);

    TexEnvEntry& GetOrCreateTexEnvEntry(int32_t nameId);
    void SetTextureScale(int32_t nameId, float x, float y);
    void SetTextureOffset(int32_t nameId, float x, float y);
    void SetTextureRotation(int32_t nameId, float degrees);
    void SetTextureScaleOffsetComponent(int32_t nameId, int index, float value);

    // Binds a texture (or nothing) to the texture property and keeps its "_TexelSize" vector.
    TexEnv& SetTexture(int32_t nameId, Texture* texture);
    // The same, placing the texture with offset, scale, pivot and rotation (saved material values).
    TexEnv& SetTextureEnv(int32_t nameId, Texture* texture, float scaleX, float scaleY, float offsetX, float offsetY,
                          float pivotX, float pivotY, float rotation);
    // Attaches the property's "_TexelSize" vector to the entry, inserting it as (1, 1, 0, 0).
    void AddTexelSizeProperty(int32_t nameId, TexEnvEntry& entry);

    // Global sheet only: the matrix of a fixed slot, reached without a map search.
    void AddFastMatrixSlot(FastMatrixSlot slot);
    Matrix4x4f* GetFastMatrix(FastMatrixSlot slot) const;

    // destination = from * (1 - t) + to * t for from's floats and vectors (missing in to: zero).
    static void Lerp(PropertySheet& destination, const PropertySheet& from, const PropertySheet& to, float t);

    const Floats& GetFloats() const { return m_Floats; }
    const Vectors& GetVectors() const { return m_Vectors; }
    const Matrices& GetMatrices() const { return m_Matrices; }
    const TexEnvs& GetTexEnvs() const { return m_TexEnvs; }

private:
    TexEnv& DetachTexture(TexEnvEntry& entry);
    TexEnv& FinishTextureAssignment(int32_t nameId, TexEnvEntry& entry, Texture& texture);
    void ReportDimensionMismatch(int32_t nameId, const TexEnv& env, int textureDimension) const;
    // Called after every insertion of a name.
    void LayoutChanged();
    bool LayoutChangedIf(bool inserted)
    {
        if (inserted)
            LayoutChanged();
        return inserted;
    }

    Floats m_Floats;
    Vectors m_Vectors;
    Matrices m_Matrices;
    TexEnvs m_TexEnvs;
    std::unique_ptr<Matrix4x4f*[]> m_FastMatrices;
    uint64_t m_LayoutVersion;
};

// The global sheet: values set for every shader. Made by InitShaderSystem (or on first use).
PropertySheet& GetGlobalPropertySheet();
// Null after the shader system was cleaned up and before it was started again.
PropertySheet* GetGlobalPropertySheetIfExists();
// Deletes the global sheet (the shader system's clean-up).
void DestroyGlobalPropertySheet();

// The names of texture dimensions in messages: "NONE", "1D", "2D", "3D", "cubemap", "any".
const char* GetTextureDimensionName(int dimension);
