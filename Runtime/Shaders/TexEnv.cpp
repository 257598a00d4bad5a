// Texture environments: assignment, the texture-coordinate transform and applying to a unit.
#include "Runtime/Shaders/TexEnv.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Shaders/BuiltinTextures.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"

#include <cmath>

namespace
{
// Plain process-wide counter: environments are made on the main thread only.
uint32_t NextTexEnvId()
{
    static uint32_t counter = 0;
    // Counting up before returning makes the first identity 1; 0 would come up only after the
    // 32-bit counter wraps.
    return ++counter;
}

// Scales this close to 1 and offsets this close to 0 are stored as exactly 1 and 0, so rounding
// noise such as an offset of 0.0000005 does not cost the identity shortcut.
constexpr float kTransformSnap = 1e-6f;

// Linking a node before a linked member needs no head: any list's InsertBefore does it.
void LinkBefore(ListNode<TextureUser>& node, ListNode<TextureUser>& position)
{
    ListHead<TextureUser> anyList;
    anyList.InsertBefore(ListHead<TextureUser>::Iterator(&position), node);
}
} // namespace

TexEnv::TexEnv() : m_UniqueId(NextTexEnvId())
{
    m_ChangeCount = 0;
    m_Matrix.SetIdentity();
    ResetTransform();
    ++m_ChangeCount;
}

// The copy takes a fresh identity, so a unit that holds other is never mistaken for one that holds
// the copy, even when their change counts agree. m_AppliedScaleOffset is not copied and starts at
// its default, since the copy has not been applied yet.
TexEnv::TexEnv(const TexEnv& other)
    : TextureUser(other), m_Dimension(other.m_Dimension), m_DeclaredDimension(other.m_DeclaredDimension),
      m_AssignedTextureID(other.m_AssignedTextureID), m_BoundTextureID(other.m_BoundTextureID),
      m_MatrixNameId(other.m_MatrixNameId), m_Matrix(other.m_Matrix), m_Rotation(other.m_Rotation),
      m_Pivot(other.m_Pivot), m_Scale(other.m_Scale), m_Offset(other.m_Offset), m_IsIdentity(other.m_IsIdentity),
      m_TexGenMode(other.m_TexGenMode), m_DefaultTextureNameId(other.m_DefaultTextureNameId), m_UniqueId(NextTexEnvId())
{
    // The count can start again because the device compares it together with the identity, which
    // is new.
    m_ChangeCount = 0;
    // The copy uses the same texture, so it joins the same list of users, next to other.
    if (other.m_TextureUserNode.IsInList())
        LinkBefore(m_TextureUserNode, const_cast<TexEnv&>(other).m_TextureUserNode);
}

TexEnv::~TexEnv()
{
    // The texture's list refers to the node inside this object, so the node has to leave the list
    // before the memory goes.
    UnlinkFromTexture();
}

// Leaves both dimensions as they are; InitFromProperty sets them afterwards.
void TexEnv::ClearTextureAndTransform()
{
    UnlinkFromTexture();
    m_DefaultTextureNameId = -1;
    m_AssignedTextureID = m_BoundTextureID = 0;
    m_TexGenMode = kTexGenDisabled;
    m_UVScale = Vector2f(1.0f, 1.0f);
    m_MipBias = 0.0f;
    m_Matrix.SetIdentity();
    ResetTransform();
}

void TexEnv::InitFromProperty(const TexEnvDescription& description)
{
    // The environment becomes a different one for the device, which is what allows the change
    // count to restart.
    m_UniqueId = NextTexEnvId();
    m_ChangeCount = 0;
    ClearTextureAndTransform();
    // The values of the description must follow the clearing, which resets the two name ids, the
    // texgen mode and the identity flag.
    m_DefaultTextureNameId = description.defaultTextureNameId;
    m_MatrixNameId = description.matrixNameId;
    m_TexGenMode = description.texGenMode;
    m_Dimension = description.dimension;
    m_DeclaredDimension = description.declaredDimension;
    m_IsIdentity = !description.hasMatrix;
}

// Also drops a matrix name, so the matrix no longer comes from a property.
void TexEnv::ResetTransform()
{
    m_Matrix.SetIdentity();
    m_MatrixNameId = -1;
    m_IsIdentity = true;
    m_Offset = Vector2f(0.0f, 0.0f);
    m_AppliedScaleOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    m_Pivot = Vector2f(0.0f, 0.0f);
    m_Rotation = 0.0f;
    m_Scale = Vector2f(1.0f, 1.0f);
    ++m_ChangeCount;
}

void TexEnv::SetTexture(unsigned textureID, int dimension, Texture* texture)
{
    m_AssignedTextureID = textureID;
    m_BoundTextureID = textureID;
    if (textureID == 0)
    {
        // With no texture, the assigned ID stays 0 while the bound ID is borrowed from the global
        // sheet's default. The lookup happens now, so a later change of that default is not
        // followed. If it finds nothing, the bound ID stays 0 and ApplyToUnit picks a built-in
        // texture.
        const PropertySheet* global = GetGlobalPropertySheetIfExists();
        const TexEnv* fallback = global != nullptr ? global->GetTexEnv(m_DefaultTextureNameId) : nullptr;
        m_BoundTextureID = fallback != nullptr ? fallback->m_BoundTextureID : 0;
    }
    m_UVScale = Vector2f(1.0f, 1.0f);
    m_Dimension = dimension;
    m_MipBias = 0.0f;
    // The old texture is left before the new one is joined, as the environment has a single list
    // node. Linking comes last because it replaces the neutral UV scale and mip bias set above
    // with the texture's own.
    UnlinkFromTexture();
    if (texture != nullptr)
        LinkToTexture(*texture);
    ++m_ChangeCount;
}

// The assigned ID and the dimension keep their values; only the bound ID changes.
void TexEnv::SetTextureIDAndUVScale(unsigned textureID, float u, float v)
{
    m_MipBias = 0.0f;
    m_BoundTextureID = textureID;
    UnlinkFromTexture();
    m_UVScale = Vector2f(u, v);
    ++m_ChangeCount;
}

void TexEnv::SetTexGenMode(int mode)
{
    m_TexGenMode = mode;
    ++m_ChangeCount;
}

// Scale, offset, rotation and pivot are not derived from the matrix. A later call that runs
// UpdateMatrix rebuilds it from those fields and replaces this one.
void TexEnv::SetMatrix(const Matrix4x4f& matrix)
{
    m_Matrix = matrix;
    m_MatrixNameId = -1;
    m_IsIdentity = false;
    ++m_ChangeCount;
}

// Both components must be near 1 to snap: (1, 2) is stored as given. Snapping back to 1 does not
// set m_IsIdentity again, because an offset, rotation or matrix may have cleared it.
void TexEnv::SetScale(float x, float y)
{
    if (Abs(x - 1.0f) <= kTransformSnap && Abs(y - 1.0f) <= kTransformSnap)
        m_Scale = Vector2f(1.0f, 1.0f);
    else
    {
        m_Scale = Vector2f(x, y);
        m_IsIdentity = false;
    }
    UpdateMatrix();
    ++m_ChangeCount;
}

void TexEnv::SetOffset(float x, float y)
{
    if (Abs(x) <= kTransformSnap && Abs(y) <= kTransformSnap)
        m_Offset = Vector2f(0.0f, 0.0f);
    else
    {
        m_Offset = Vector2f(x, y);
        m_IsIdentity = false;
    }
    UpdateMatrix();
    ++m_ChangeCount;
}

void TexEnv::SetRotation(float degrees)
{
    m_Rotation = degrees;
    if (Abs(degrees) >= kTransformSnap)
        m_IsIdentity = false;
    UpdateMatrix();
    ++m_ChangeCount;
}

// The identity flag can stay: with a scale of 1 and no rotation the pivot cancels out of the
// matrix.
void TexEnv::SetPivot(float x, float y)
{
    m_Pivot = Vector2f(x, y);
    UpdateMatrix();
    ++m_ChangeCount;
}

// Indices 0 and 1 are the scale, 2 and 3 the offset, so index 3 writes m_Offset[1]. Other indices
// change nothing, not even the count.
void TexEnv::SetScaleOffsetComponent(int index, float value)
{
    if (index < 0 || index > 3)
        return;
    if (index < 2)
        m_Scale[index] = value;
    else
        m_Offset[index - 2] = value;
    m_IsIdentity = false;
    if (m_Rotation != 0.0f)
        UpdateMatrix();
    else
    {
        // Material animation's fast path: the pivot is not taken into account.
        m_Matrix[0] = m_Scale.x;
        m_Matrix[5] = m_Scale.y;
        m_Matrix[12] = m_Offset.x;
        m_Matrix[13] = m_Offset.y;
    }
    ++m_ChangeCount;
}

// Only the name is kept here; LoadUnitMatrix fetches the value each time it runs.
void TexEnv::SetMatrixName(int nameId)
{
    m_MatrixNameId = nameId;
    m_IsIdentity = false;
    ++m_ChangeCount;
}

// m_Matrix stays free of the UV scale, which is multiplied in when the unit is loaded.
void TexEnv::SetUVScale(float u, float v)
{
    m_UVScale = Vector2f(u, v);
    ++m_ChangeCount;
}

void TexEnv::SetMipBias(float bias)
{
    m_MipBias = bias;
    ++m_ChangeCount;
}

void TexEnv::LinkToTexture(Texture& texture)
{
    m_UVScale = texture.GetUVScale();
    m_MipBias = texture.GetMipMapBias();
    texture.AddTextureUser(*this);
}

// Builds a column-major matrix that rotates and scales about the pivot and then adds the offset.
// The z and w parts stay those of an identity matrix.
void TexEnv::UpdateMatrix()
{
    float s = 0.0f;
    float c = 1.0f;
    if (m_Rotation != 0.0f)
    {
        const float radians = m_Rotation / 360.0f * 2.0f * 3.1415927f;
        s = std::sin(radians);
        c = std::cos(radians);
    }
    const float sx = m_Scale.x, sy = m_Scale.y;
    const float px = m_Pivot.x, py = m_Pivot.y;
    const float ox = m_Offset.x, oy = m_Offset.y;
    float* m = m_Matrix.GetPtr();
    m[0] = sx * c;
    m[1] = -(s * sx);
    m[2] = 0.0f;
    m[3] = 0.0f;
    m[4] = sy * s;
    m[5] = sy * c;
    m[6] = 0.0f;
    m[7] = 0.0f;
    m[8] = 0.0f;
    m[9] = 0.0f;
    m[10] = 1.0f;
    m[11] = 0.0f;
    // The translation is chosen so that the pivot lands on pivot plus offset. With scale 2, pivot
    // 0.5, no rotation and no offset it is 0.5 - 0.5 * 2 = -0.5, and the coordinate 0.5 maps to 2
    // * 0.5 - 0.5 = 0.5.
    m[12] = (px + ox) - px * (sx * c) - (sy * s) * py;
    m[13] = (py + oy) + (s * sx) * px - py * (sy * c);
    m[14] = 0.0f;
    m[15] = 1.0f;
}

void TexEnv::ApplyToUnit(int unit, int texturePropertyId, const PropertySheet* sheet)
{
    if (m_BoundTextureID == 0)
    {
        // The built-in texture is stored, so this search runs once per assignment. The device
        // needs a concrete dimension, hence 2D in place of none or any.
        m_BoundTextureID = GetDefaultTextureForDimension(m_DeclaredDimension);
        if (m_Dimension == kTexDimNone || m_Dimension == kTexDimAny)
            m_Dimension = kTexDim2D;
        ++m_ChangeCount;
    }
    GfxDevice& device = GetGfxDevice();
    device.SetTexture(unit, m_BoundTextureID, static_cast<TextureDimension>(m_Dimension));

    AppliedKey& key = device.GetAppliedTexEnvKey(unit);
    // The texture was bound above in either case; a match only saves the matrix, texgen mode and
    // mip bias. The unit is still activated, because callers go on to set state on the active
    // unit.
    if (key.identity == m_UniqueId && key.changeCount == GetChangeCount())
    {
        device.ActivateTextureUnit(unit);
        return;
    }
    key.identity = m_UniqueId;
    // The count must be recorded before LoadUnitMatrix, which raises it again for a named matrix.
    // The key is then already out of date, and the next apply reads the property anew.
    key.changeCount = GetChangeCount();
    LoadUnitMatrix(unit, texturePropertyId, sheet);
}

void TexEnv::LoadUnitMatrix(int unit, int /*texturePropertyId*/, const PropertySheet* sheet)
{
    // Works on a copy, or the UV scale would be multiplied into m_Matrix again at each load.
    Matrix4x4f matrix = m_Matrix;
    bool identity = m_IsIdentity;
    if (m_MatrixNameId != -1)
    {
        matrix = GetShaderPropertyMatrix(sheet, m_MatrixNameId);
        identity = false;
        // The property may change without this environment knowing: re-read it next time.
        ++m_ChangeCount;
    }
    Vector4f scaleOffset(m_Scale.x, m_Scale.y, m_Offset.x, m_Offset.y);
    if (m_UVScale.x != 1.0f || m_UVScale.y != 1.0f)
    {
        for (int i = 0; i < 4; ++i)
        {
            // Scales the u and v rows across all four columns, translation included: an offset of
            // 0.25 with a UV scale of 0.5 becomes 0.125.
            matrix[i * 4 + 0] *= m_UVScale.x;
            matrix[i * 4 + 1] *= m_UVScale.y;
        }
        scaleOffset.x *= m_UVScale.x;
        scaleOffset.y *= m_UVScale.y;
        identity = false;
    }
    GfxDevice& device = GetGfxDevice();
    device.ActivateTextureUnit(unit);
    if (unit < kMaxSupportedTextureUnits)
        device.SetTextureMatrix(unit, static_cast<TextureDimension>(m_Dimension), static_cast<TexGenMode>(m_TexGenMode),
                                identity, matrix);
    // No GPU program runs on this device, so no "_ST" program parameter waits for the value.
    m_AppliedScaleOffset = scaleOffset;
    device.SetTextureLodBias(unit, m_MipBias);
}

// The environments are shared by all callers, so a change made through the reference is seen
// everywhere. A dimension out of range gets the one for any dimension.
TexEnv& TexEnv::GetDefault(int dimension)
{
    static TexEnv defaults[kTexDimAny + 1];
    static bool prepared = false;
    if (!prepared)
    {
        prepared = true;
        for (int d = 0; d <= kTexDimAny; ++d)
            defaults[d].m_Dimension = defaults[d].m_DeclaredDimension = d;
    }
    if (dimension < 0 || dimension > kTexDimAny)
        dimension = kTexDimAny;
    return defaults[dimension];
}

// Only 3D, cube and light cookie stages can be refused. A dimension of -1, for a property that was
// not found, passes the dimension tests.
bool TexEnvStageIsSupported(int texturePropertyId, int dimension, int /*texGenMode*/)
{
    static const int lightTexture0 = FastPropertyName("_LightTexture0").index;
    static const int lightTextureB0 = FastPropertyName("_LightTextureB0").index;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (dimension == kTexDim3D && !caps.has3DTextures)
        return false;
    if (dimension == kTexDimCube && !caps.hasCubeMaps)
        return false;
    if (!caps.allowsLightCookies && (texturePropertyId == lightTexture0 || texturePropertyId == lightTextureB0))
        return false;
    return true;
}
