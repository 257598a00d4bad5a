// The run-time state of one texture property: the texture it samples, its texture-coordinate
// transform and texgen mode, and the identity and change count that let the device skip an
// environment it already applied to a unit. An environment with a texture is one of its users.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureUser.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class PropertySheet;
class Texture;

// A parsed texture property's declaration.
struct TexEnvDescription
{
    int matrixNameId = -1;
    int defaultTextureNameId = -1;
    int declaredDimension = kTexDimAny;
    int dimension = kTexDimAny;
    int texGenMode = kTexGenDisabled;
    bool hasMatrix = false;
};

// The UV scale, mip bias and change count live in the TextureUser part, which the texture
// writes when its own values change.
class TexEnv : public TextureUser
{
public:
    TexEnv();
    // A new identity; linked to the same texture as other.
    TexEnv(const TexEnv& other);
    TexEnv& operator=(const TexEnv&) = delete;
    ~TexEnv();

    void InitFromProperty(const TexEnvDescription& description);
    void ResetTransform();

    // Assigns a device texture; texture, when given, supplies its UV scale and mip bias and
    // gets this environment in its list of users. ID 0 binds the global default texture.
    void SetTexture(unsigned textureID, int dimension, Texture* texture);
    // Binds a device texture with a UV scale of its own, detached from any texture object.
    void SetTextureIDAndUVScale(unsigned textureID, float u, float v);
    void SetTexGenMode(int mode);
    void SetMatrix(const Matrix4x4f& matrix);
    void SetScale(float x, float y);
    void SetOffset(float x, float y);
    void SetRotation(float degrees);
    void SetPivot(float x, float y);
    void SetScaleOffsetComponent(int index, float value);
    // The texture matrix comes from the matrix property of the name (from the sheet in use).
    void SetMatrixName(int nameId);
    // A texture whose UV scale or settings changed pushes them here.
    void SetUVScale(float u, float v);
    void SetMipBias(float bias);
    void UpdateMatrix();

    // Binds the texture to the unit and loads its matrix and texgen mode, unless the unit holds
    // this environment unchanged.
    void ApplyToUnit(int unit, int texturePropertyId, const PropertySheet* sheet);

    int GetDimension() const { return m_Dimension; }
    int GetDeclaredDimension() const { return m_DeclaredDimension; }
    unsigned GetAssignedTextureID() const { return m_AssignedTextureID; }
    unsigned GetBoundTextureID() const { return m_BoundTextureID; }
    bool HasAssignedTexture() const { return m_AssignedTextureID != 0; }
    bool IsLinkedToTexture() const { return TextureUser::IsLinkedToTexture(); }
    int GetTexGenMode() const { return m_TexGenMode; }
    int GetMatrixNameId() const { return m_MatrixNameId; }
    int GetDefaultTextureNameId() const { return m_DefaultTextureNameId; }
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    bool IsIdentity() const { return m_IsIdentity; }
    Vector2f GetScale() const { return m_Scale; }
    Vector2f GetOffset() const { return m_Offset; }
    Vector2f GetPivot() const { return m_Pivot; }
    Vector2f GetUVScale() const { return m_UVScale; }
    float GetRotation() const { return m_Rotation; }
    float GetMipBias() const { return m_MipBias; }
    const Vector4f& GetAppliedScaleOffset() const { return m_AppliedScaleOffset; }
    uint32_t GetUniqueId() const { return m_UniqueId; }
    uint32_t GetChangeCount() const { return static_cast<uint32_t>(m_ChangeCount); }

    // Shared environments of each dimension (0 to 5), used when a property is found nowhere.
    static TexEnv& GetDefault(int dimension);

private:
    void ClearTextureAndTransform();
    // Takes the texture's UV scale and mip bias and joins the end of its list of users.
    void LinkToTexture(Texture& texture);
    void LoadUnitMatrix(int unit, int texturePropertyId, const PropertySheet* sheet);

    int m_Dimension = kTexDimNone;
    int m_DeclaredDimension = kTexDimAny;
    unsigned m_AssignedTextureID = 0;
    unsigned m_BoundTextureID = 0;
    int m_MatrixNameId = -1;
    Matrix4x4f m_Matrix;
    float m_Rotation = 0.0f;
    Vector2f m_Pivot{0.0f, 0.0f};
    Vector2f m_Scale{1.0f, 1.0f};
    Vector2f m_Offset{0.0f, 0.0f};
    Vector4f m_AppliedScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
    bool m_IsIdentity = true;
    int m_TexGenMode = kTexGenDisabled;
    int m_DefaultTextureNameId = -1;
    uint32_t m_UniqueId = 0;
};

// Whether the device can sample a stage of the texture property with this dimension and texgen.
bool TexEnvStageIsSupported(int texturePropertyId, int dimension, int texGenMode);
