// Placing, binding and drawing GUI textures.
#include "Runtime/GUI/GUITexture.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderLayers/RenderLayerCameraHooks.h"
#include "Runtime/GUI/GUIDrawingState.h"
#include "Runtime/GUI/GUITextureDrawing.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Draws a texture element as a nine-slice in viewport pixels, tinted through its vertex colours.
// Loading the element or changing its texture or colour rebuilds a per-element property sheet that
// holds the texture binding, while the geometry is computed afresh for each draw. Render rebuilds
// the sheet when it is missing or when the texture's size or mip skip differs from the cached
// values, then swaps in a pixel projection, draws, and puts the device matrices back. A missing
// texture, shader or sheet ends the draw early.
int MipSkipOf(const Texture* texture)
{
    return texture == nullptr || texture->HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
}

// Swaps red and blue when the device reads vertex colours as BGRA: (10, 20, 30, 40) becomes (30,
// 20, 10, 40).
ColorRGBA32 DeviceVertexColor(const ColorRGBAf& color)
{
    const ColorRGBA32 packed(color);
    if (!GetGraphicsCaps().vertexColorsBGRA)
        return packed;
    return ColorRGBA32(packed.GetB(), packed.GetG(), packed.GetR(), packed.GetA());
}

struct SavedMatrices
{
    Matrix4x4f world;
    Matrix4x4f view;
    Matrix4x4f projection;
};

SavedMatrices SaveMatrices(const GfxDevice& device)
{
    return SavedMatrices{device.GetWorldMatrix(), device.GetViewMatrix(), device.GetProjectionMatrix()};
}

// The view first: setting it resets the world matrix.
void RestoreMatrices(GfxDevice& device, const SavedMatrices& saved)
{
    device.SetViewMatrix(saved.view);
    device.SetWorldMatrix(saved.world);
    device.SetProjectionMatrix(saved.projection);
}

// Pixels of a viewport of that size, origin bottom left, with an identity view.
void LoadPixelMatrix(GfxDevice& device, float width, float height)
{
    Matrix4x4f ortho;
    ortho.SetOrthoMatrix(0.0f, width, 0.0f, height, -1.0f, 100.0f);
    device.SetProjectionMatrix(ortho);
    Matrix4x4f identity;
    identity.SetIdentity();
    // Setting the identity view also resets the world matrix, so vertex positions reach the
    // projection as plain pixels.
    device.SetViewMatrix(identity);
}

// Pixel space with y up: rows run from the bottom edge (texture v = source bottom) upward.
void FillNineSlice(GUIVertex* vertices, uint16_t* indices, const Rectf& rect, float textureWidth, float textureHeight,
                   int left, int right, int top, int bottom, ColorRGBA32 color)
{
    const float x0 = SnapToPixel(rect.x);
    const float x1 = SnapToPixel(rect.x + rect.width);
    const float y0 = SnapToPixel(rect.y);
    const float y1 = SnapToPixel(rect.y + rect.height);
    // Borders are added to the already snapped edges, so they stay whole pixels. With x0 = 10, x1
    // = 110, left = 8, right = 12 and a texture 64 wide, xs is 10, 18, 98, 110 and us is 0, 0.125,
    // 0.8125, 1.
    const float xs[4] = {x0, x0 + left, x1 - right, x1};
    const float us[4] = {0.0f, left / textureWidth, 1.0f - right / textureWidth, 1.0f};
    const float ys[4] = {y0, y0 + bottom, y1 - top, y1};
    const float vs[4] = {0.0f, bottom / textureHeight, 1.0f - top / textureHeight, 1.0f};
    FillNineSliceGrid(vertices, indices, xs, ys, us, vs, color);
}
} // namespace

// Starts with the mip skip that CacheTextureSize stores for a null texture, to go with the zero
// cached size.
GUITexture::GUITexture(BaseAllocator* allocator, ObjectCreationMode mode)
    : GUIElement(allocator, mode), m_CachedMipSkip(Texture::GetMasterTextureLimit())
{
}

// Defined here, where PropertySheet is a complete type: the header only forward declares it, and
// unique_ptr needs the full type to delete it.
GUITexture::~GUITexture() = default;

void GUITexture::Reset()
{
    GUIElement::Reset();
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_PixelInset = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

// The sheet is not serialized, so it has to be built from the texture reference just loaded.
void GUITexture::PostLoadAwake(AwakeFromLoadMode mode)
{
    GUIElement::PostLoadAwake(mode);
    UpdatePropertySheet();
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture;
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = texture;
    // The new reference must be stored first, because UpdatePropertySheet reads it back through
    // GetTexture. Caching the size here keeps the next Render from rebuilding the sheet again.
    CacheTextureSize(texture);
    UpdatePropertySheet();
    SetDirty();
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    UpdatePropertySheet();
    SetDirty();
}

void GUITexture::SetPixelInset(const Rectf& inset)
{
    m_PixelInset = inset;
    SetDirty();
}

void GUITexture::SetBorders(int left, int right, int top, int bottom)
{
    m_LeftBorder = left;
    m_RightBorder = right;
    m_TopBorder = top;
    m_BottomBorder = bottom;
    SetDirty();
}

void GUITexture::CacheTextureSize(const Texture* texture)
{
    m_CachedWidth = texture != nullptr ? texture->GetDataWidth() : 0;
    m_CachedHeight = texture != nullptr ? texture->GetDataHeight() : 0;
    m_CachedMipSkip = MipSkipOf(texture);
}

// Without a device there is nothing to draw with: the sheet is made at the first render.
void GUITexture::UpdatePropertySheet()
{
    // Dropping the old sheet first means that each early return below leaves it null, which Render
    // takes as the signal to try again.
    m_Sheet.reset();
    Texture* texture = GetTexture();
    if (texture == nullptr || !IsGfxDevice())
        return;
    Vorix::Material* material = GetGUITextureMaterial();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    if (shader == nullptr)
        return;
    m_Sheet = shader->CreatePropertySheet();
    if (m_Sheet != nullptr)
        BindGUITexture(*m_Sheet, *texture);
}

// Position and scale are fractions of the viewport, and the inset adds pixels on top. With p.x =
// 0.5, s.x = 0.25, a viewport 800 wide, and an inset of x = 10 and width = 20, x0 is 310 and x1 is
// 530. Only the viewport's size is used, so the result is relative to its origin. A zero scale
// leaves a rectangle of exactly the inset's size.
Rectf GUITexture::ComputeScreenRect(const Rectf& viewport) const
{
    Transform* transform = GetTransformPtr();
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f s = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    const float x0 = m_PixelInset.x + (p.x - 0.5f * s.x) * viewport.width;
    const float x1 = m_PixelInset.x + m_PixelInset.width + (p.x + 0.5f * s.x) * viewport.width;
    const float y0 = m_PixelInset.y + (p.y - 0.5f * s.y) * viewport.height;
    const float y1 = m_PixelInset.y + m_PixelInset.height + (p.y + 0.5f * s.y) * viewport.height;
    return Rectf(x0, y0, x1 - x0, y1 - y0);
}

Rectf GUITexture::GetScreenRect(Component* camera)
{
    return ComputeScreenRect(camera != nullptr ? GetCameraPixelRect(*camera) : GetWindowRect());
}

void GUITexture::Render()
{
    Texture* texture = GetTexture();
    if (texture == nullptr)
        return;
    // The sheet's texture scale is worked out from these sizes and the mip skip, so a change in
    // any of them makes it stale.
    if (m_Sheet == nullptr || texture->GetDataWidth() != m_CachedWidth || texture->GetDataHeight() != m_CachedHeight ||
        MipSkipOf(texture) != m_CachedMipSkip)
    {
        CacheTextureSize(texture);
        UpdatePropertySheet();
    }
    if (m_Sheet == nullptr)
        return;

    GfxDevice& device = GetGfxDevice();
    const SavedMatrices saved = SaveMatrices(device);
    const Rectf viewport = GetCurrentCameraPixelRect();
    LoadPixelMatrix(device, viewport.width, viewport.height);
    DrawNineSlice(ComputeScreenRect(viewport), *texture);
    RestoreMatrices(device, saved);
}

void GUITexture::DrawNineSlice(const Rectf& rect, Texture& texture)
{
    // The material is shared; this element's texture comes from m_Sheet, passed to SetPass below,
    // so the material's own properties stay unchanged. Render has already checked that the sheet
    // exists.
    Vorix::Material* material = GetGUITextureMaterial();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    if (shader == nullptr)
        return;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertexData = nullptr;
    uint16_t* indices = nullptr;
    if (!vbo.GetChunk(kGUIVertexChannels, kNineSliceVertices, kNineSliceIndices, kDrawIndexedTriangles, &vertexData,
                      &indices))
        return;
    FillNineSlice(static_cast<GUIVertex*>(vertexData), indices, rect, float(texture.GetDataWidth()),
                  float(texture.GetDataHeight()), m_LeftBorder, m_RightBorder, m_TopBorder, m_BottomBorder,
                  DeviceVertexColor(m_Color));
    // The chunk is filled once and released before drawing; every pass then reuses the same
    // vertices and indices.
    vbo.ReleaseChunk(kNineSliceVertices, kNineSliceIndices);
    const int passCount = material->GetPassCount();
    for (int pass = 0; pass < passCount; ++pass)
    {
        // A pass that returns no channel bindings is skipped, and the remaining ones still run.
        if (const VertexChannelBindings* channels = shader->SetPass(0, pass, m_Sheet.get()))
            vbo.DrawChunk(*channels);
    }
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(GUITexture)
