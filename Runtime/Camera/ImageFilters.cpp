// Ordering and running a camera's image filters, and the full-target blits.
#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/GUI/GUIBuiltinResources.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
constexpr int kTexDimension2D = 2;
constexpr int kDepthNone = 0;
constexpr int kDepth24 = 2;

int PropertyID(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property.index;
}

int MainTexID()
{
    static const int id = PropertyID("_MainTex");
    return id;
}

// Prepare and Render both ask this, so where filters are unsupported no temporaries are taken and
// no filter runs.
bool ImageFiltersAvailable()
{
    return RenderTexture::IsEnabled() && GetGraphicsCaps().imageEffectsLevel > 0;
}

bool IsRenderTexture2D(const RenderTexture* texture)
{
    return texture != nullptr && texture->GetDimension() == kTexDimension2D;
}

// A render texture stored upside down has a negative texel height.
bool IsFlipped(const Texture* source)
{
    return source != nullptr && source->GetTexelSize().y < 0.0f;
}

struct SavedMatrices
{
    Matrix4x4f world;
    Matrix4x4f view;
    Matrix4x4f projection;
};

// Switches to the destination, binds the source and loads the full-target projection.
SavedMatrices BeginBlit(Texture* source, RenderTexture* destination, Vorix::Material& material)
{
    // The destination stays the active target after the blit, as EndBlit puts back only the
    // matrices.
    RenderTexture::SetActive(destination, -1, 0);
    // A material without the property is left alone. One that has it keeps the source bound after
    // the blit.
    if (source != nullptr && material.HasProperty(MainTexID()))
        material.SetTexture(MainTexID(), source);
    GfxDevice& device = GetGfxDevice();
    SavedMatrices saved;
    saved.world = device.GetWorldMatrix();
    saved.view = device.GetViewMatrix();
    saved.projection = device.GetProjectionMatrix();
    // x and y run from 0 to 1 over the target; this device needs no half-texel shift.
    Matrix4x4f ortho;
    // The depth range of -1 to 100 takes in the quads, which are drawn at z 0.1 under an identity
    // view.
    ortho.SetOrthoMatrix(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    device.SetProjectionMatrix(ortho);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity);
    return saved;
}

// The view first: setting it resets the world matrix.
void EndBlit(const SavedMatrices& saved)
{
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(saved.view);
    device.SetWorldMatrix(saved.world);
    device.SetProjectionMatrix(saved.projection);
}

// Draws the unit square that the projection from BeginBlit stretches over the target. For a
// flipped source v runs from 1 at the bottom to 0 at the top, which turns the image upright. Each
// texture coordinate must come before its vertex.
void DrawBlitQuad(bool flipped)
{
    const float b = flipped ? 1.0f : 0.0f;
    const float t = flipped ? 0.0f : 1.0f;
    GfxDevice& device = GetGfxDevice();
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    device.ImmediateTexCoordAll(0.0f, b);
    device.ImmediateVertex(0.0f, 0.0f, 0.1f);
    device.ImmediateTexCoordAll(1.0f, b);
    device.ImmediateVertex(1.0f, 0.0f, 0.1f);
    device.ImmediateTexCoordAll(1.0f, t);
    device.ImmediateVertex(1.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(0.0f, t);
    device.ImmediateVertex(0.0f, 1.0f, 0.1f);
    device.ImmediateEnd();
}

// Made on first use and kept for the whole process. A null result is kept as well, and BlitCopy
// then draws nothing.
Vorix::Material* GetBlitCopyMaterial()
{
    static Vorix::Material* material = CreateBuiltinMaterial("Internal-BlitCopy.shader", kGUIHideFlags);
    return material;
}
} // namespace

ImageFilters::~ImageFilters()
{
    ReleaseBuffers();
}

// Does not check for duplicates: a filter added twice runs twice, until RemoveImageFilter takes
// out both. The order is read only while inserting, so a later change of a filter's order does not
// move it.
void ImageFilters::AddImageFilter(ImageFilter* filter)
{
    const int order = filter->GetFilterOrder();
    auto position = m_Filters.begin();
    // Searches from the back for the last filter whose order is not greater. With orders 1, 3, 3 a
    // new 3 goes to the end and a new 2 goes after the 1. If none is found, position is still the
    // front, where a new 0 belongs.
    for (auto it = m_Filters.end(); it != m_Filters.begin(); --it)
    {
        if (order >= (*(it - 1))->GetFilterOrder())
        {
            position = it;
            break;
        }
    }
    m_Filters.insert(position, filter);
}

void ImageFilters::RemoveImageFilter(ImageFilter* filter)
{
    m_Filters.erase(std::remove(m_Filters.begin(), m_Filters.end(), filter), m_Filters.end());
}

int ImageFilters::GetStepCount(RenderTexture* target, bool force) const
{
    const int count = GetCount();
    // The extra step is the plain copy to the screen that a forced buffer needs when there are no
    // filters. A camera with its own texture and no filters gets zero steps and renders directly
    // into that texture.
    return count + ((force && count == 0 && target == nullptr) ? 1 : 0);
}

// Targets alternate, counted back from the last step, so that the chain always ends in the target
// and no filter reads the texture it writes. With three steps to the screen, steps 0 to 3 give
// temporary 0, temporary 1, temporary 0 and the screen.
RenderTexture* ImageFilters::GetPassTarget(int step, RenderTexture* target, bool force) const
{
    const int steps = GetStepCount(target, force);
    if (step == steps)
        return target;
    RenderTexture* a = m_Temporary[0];
    // A 2D target can itself serve as the second buffer, so the chain then needs only one
    // temporary. Three steps then give temporary 0, target, temporary 0, target.
    RenderTexture* b = IsRenderTexture2D(target) ? target : m_Temporary[1];
    return ((steps - step) & 1) != 0 ? a : b;
}

// Takes the temporaries that GetPassTarget will hand out. The filter list, target and force should
// stay the same from here to Render, because both work out the step count from them.
void ImageFilters::Prepare(RenderTexture* target, bool force)
{
    if (!ImageFiltersAvailable())
        return;
    // Gives back what an earlier Prepare may have left, since the pointers are about to be
    // overwritten.
    ReleaseBuffers();
    const int steps = GetStepCount(target, force);
    if (steps == 0)
        return;
    RenderBufferManager* buffers = GetRenderBufferManager();
    if (buffers == nullptr)
        return;
    // Only temporary 0 is ever handed out in these cases. It gets depth because the camera may
    // render into it.
    if (steps == 1 || IsRenderTexture2D(target))
    {
        m_Temporary[0] = buffers->GetTempBuffer(-1, -1, kDepth24, 0, false, false);
        return;
    }
    // The temporary of step 0, where the camera renders, needs depth; the other one is only
    // ever a filter's destination.
    m_Temporary[steps & 1] = buffers->GetTempBuffer(-1, -1, kDepthNone, 0, false, false);
    // GetPassTarget gives step 0 temporary 0 for an odd step count and temporary 1 for an even
    // one. With two steps, 1 - (2 & 1) = 1, so temporary 1 gets the depth buffer.
    m_Temporary[1 - (steps & 1)] = buffers->GetTempBuffer(-1, -1, kDepth24, 0, false, false);
}

void ImageFilters::Render(RenderTexture* target, bool force)
{
    if (!ImageFiltersAvailable())
        return;
    // A filter may remove itself or others while it runs: the count is read on every step.
    for (int i = 0; i < GetCount(); ++i)
        m_Filters[static_cast<size_t>(i)]->RenderImageFilter(GetPassTarget(i, target, force),
                                                             GetPassTarget(i + 1, target, force));
    // Without a filter to carry it on, the camera's image would stay in temporary 0, so it is
    // copied to the screen here.
    if (force && IsEmpty() && target == nullptr)
        BlitCopy(GetPassTarget(0, nullptr, true), GetPassTarget(1, nullptr, true));
}

// Can be called repeatedly, as cleared pointers are skipped. Prepare and the destructor rely on
// this.
void ImageFilters::ReleaseBuffers()
{
    for (RenderTexture*& temporary : m_Temporary)
    {
        if (temporary == nullptr)
            continue;
        // If the buffer manager no longer exists, the pointer is simply dropped.
        if (RenderBufferManager* buffers = GetRenderBufferManager())
            buffers->ReleaseTempBuffer(temporary);
        temporary = nullptr;
    }
}

// Valid passes run from 0 to the pass count less one, besides -1. Any other number logs an error
// and draws nothing, but the destination has been made active by then, and the matrices are still
// restored.
void BlitWithMaterial(Texture* source, RenderTexture* destination, Vorix::Material& material, int pass)
{
    const SavedMatrices saved = BeginBlit(source, destination, material);
    const bool flipped = IsFlipped(source);
    const int passCount = material.GetPassCount();
    if (pass == -1)
    {
        for (int i = 0; i < passCount; ++i)
        {
            material.SetPass(i);
            DrawBlitQuad(flipped);
        }
    }
    else if (pass >= 0 && pass < passCount)
    {
        material.SetPass(pass);
        DrawBlitQuad(flipped);
    }
    else
    {
        ErrorString("Invalid pass number for Graphics.Blit");
    }
    EndBlit(saved);
}

void BlitCopy(Texture* source, RenderTexture* destination)
{
    if (Vorix::Material* material = GetBlitCopyMaterial())
        BlitWithMaterial(source, destination, *material, -1);
}

// Draws one quad per pass in which every vertex carries tapCount coordinate sets, so a shader can
// sample several shifted places at once. With no taps the offsets are never read and no
// coordinates are sent.
void BlitMultiTap(Texture* source, RenderTexture* destination, Vorix::Material& material, int tapCount,
                  const float* offsets)
{
    const SavedMatrices saved = BeginBlit(source, destination, material);
    const bool flipped = IsFlipped(source);
    // Turns texel offsets into texture coordinates: at a width of 256, an offset of 2 becomes 2 /
    // 256 = 0.0078125. A missing source or a zero size gives a scale of 0, so all taps fall on the
    // same point.
    const float xs = source != nullptr && source->GetDataWidth() != 0 ? 1.0f / float(source->GetDataWidth()) : 0.0f;
    const float ys = source != nullptr && source->GetDataHeight() != 0 ? 1.0f / float(source->GetDataHeight()) : 0.0f;
    const float b = flipped ? 1.0f : 0.0f;
    const float t = flipped ? 0.0f : 1.0f;
    // Each row is x, y, u, v, with v already swapped for a flipped source.
    const float corners[4][4] = {{0, 0, 0, b}, {1, 0, 1, b}, {1, 1, 1, t}, {0, 1, 0, t}};
    static const int blurOffsetsID = PropertyID("_BlurOffsets");
    GfxDevice& device = GetGfxDevice();
    const int passCount = material.GetPassCount();
    for (int i = 0; i < passCount; ++i)
    {
        const float firstX = tapCount > 0 ? offsets[0] : 0.0f;
        const float firstY = tapCount > 0 ? offsets[1] : 0.0f;
        // Offers the first tap's raw texel offset to the shader, with 1 in the last component when
        // the source is flipped. It is set before SetPass so that the pass picks it up.
        material.SetColor(blurOffsetsID, ColorRGBAf(firstX, firstY, 0.0f, b));
        material.SetPass(i);
        device.ImmediateBegin(kPrimitiveQuads);
        for (const auto& corner : corners)
        {
            for (int k = 0; k < tapCount; ++k)
            {
                const float ox = offsets[2 * k];
                const float oy = offsets[2 * k + 1];
                // In a flipped source v runs the other way, so the y offset changes sign to keep
                // the tap on the same side of the image.
                device.ImmediateTexCoord(k, corner[2] + xs * ox, corner[3] + ys * (flipped ? -oy : oy));
            }
            device.ImmediateVertex(corner[0], corner[1], 0.1f);
        }
        device.ImmediateEnd();
    }
    EndBlit(saved);
}
