// The flare asset: its defaults, the image rectangles of the texture layouts and the drawing of
// its elements as screen-aligned quads along the line from the light through the view axis.
#include "Runtime/Camera/Flare.h"

#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexStreamLayout.h"

#include <cmath>
#include <utility>

namespace
{
// Draws a lens flare as one batch of quads, four vertices per element. Render turns the light's
// position into a direction from the view axis, dims the visibility by fog and fills a vertex
// chunk through WriteElement, which combines the colour from ElementColor with the image rectangle
// from GetElementUV. Those rectangles are inset by half a texel, a value cached on first use and
// marked stale whenever the texture is set or the asset is loaded.
constexpr uint32_t kFlareChannelMask =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

struct FlareVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
// Vertices are written straight into the chunk requested with kFlareChannelMask, so the struct
// must match those channels without padding: 12 + 4 + 8 bytes.
static_assert(sizeof(FlareVertex) == 24, "position, colour and one texture coordinate, packed");

ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

ColorRGBAf Scale(const ColorRGBAf& c, float f)
{
    return ColorRGBAf(c.r * f, c.g * f, c.b * f, c.a * f);
}

ColorRGBA32 ElementColor(const FlareElement& element, float visibility, const ColorRGBAf& lightColor)
{
    ColorRGBAf color = Scale(element.m_Color, visibility);
    if (element.m_UseLightColor)
    {
        // Starts again from the element's own colour, so visibility is not applied twice. An alpha
        // of 0.8 with light alpha 0.5 gives 0.4, and with m_Fade at visibility 0.5 it gives 0.2.
        color = Multiply(element.m_Color, lightColor);
        if (element.m_Fade)
            color = Scale(color, visibility);
    }
    ColorRGBA32 bytes(color);
    // Swaps the red and blue bytes for devices that read vertex colours in BGRA order.
    if (GetGraphicsCaps().vertexColorsBGRA)
        bytes = ColorRGBA32(bytes.GetB(), bytes.GetG(), bytes.GetR(), bytes.GetA());
    return bytes;
}

void WriteElement(FlareVertex* out, const FlareElement& element, const Flare& flare, const Vector3f& p,
                  const Vector2f& direction, float visibility, ColorRGBA32 color)
{
    Vector2f min, max;
    flare.GetElementUV(element.m_ImageIndex, min, max);
    // GetElementUV counts rows from the top of the image, texture v from the bottom. After this
    // min.y is the larger one: 0 to 0.5 becomes 1 to 0.5.
    min.y = 1.0f - min.y;
    max.y = 1.0f - max.y;

    // Half the quad's side. Scaling by depth cancels the perspective divide, so the element keeps
    // its size on screen: m_Size 1 gives 0.1 at depth 10 and 0.2 at depth 20. With m_Zoom it also
    // shrinks with visibility.
    const float s = element.m_Size * p.z * (element.m_Zoom ? visibility * 0.01f : 0.01f);
    // The corners are the centre plus and minus h, and h turned by a quarter. (s, s) gives an
    // upright square; a rotated element points one corner along the direction instead, and 1.4,
    // about the square root of 2, keeps its size nearly the same.
    const Vector2f h = element.m_Rotate ? Vector2f(1.4f * s * direction.x, 1.4f * s * direction.y) : Vector2f(s, s);
    // Position 0 sits on the light, 1 on the view axis, and larger values beyond it: a light at
    // (4, 2) with position 1.5 gives (-2, -1).
    const Vector2f c((1.0f - element.m_Position) * p.x, (1.0f - element.m_Position) * p.y);

    out[0] = FlareVertex{Vector3f(c.x - h.x, c.y - h.y, p.z), color, Vector2f(max.x, min.y)};
    out[1] = FlareVertex{Vector3f(c.x + h.y, c.y - h.x, p.z), color, Vector2f(min.x, min.y)};
    out[2] = FlareVertex{Vector3f(c.x + h.x, c.y + h.y, p.z), color, Vector2f(min.x, max.y)};
    out[3] = FlareVertex{Vector3f(c.x - h.y, c.y + h.x, p.z), color, Vector2f(max.x, max.y)};
}
} // namespace

void Flare::Reset()
{
    Super::Reset();
    m_Elements.assign(1, FlareElement());
    m_TextureLayout = kLayoutLargeAndFourSmall;
    m_UseFog = true;
}

void Flare::PostLoadAwake(AwakeFromLoadMode mode)
{
    Super::PostLoadAwake(mode);
    // An x of -1 marks the offset as not yet computed; a real half-texel size is never negative.
    m_HalfTexelOffset = Vector2f(-1.0f, -1.0f);
}

void Flare::SetTexture(Texture* texture)
{
    m_FlareTexture = texture;
    // Without this the inset of the previous texture would stay in use.
    m_HalfTexelOffset = Vector2f(-1.0f, -1.0f);
    SetDirty();
}

void Flare::SetTextureLayout(int32_t layout)
{
    m_TextureLayout = layout;
    SetDirty();
}

void Flare::SetElements(const std::vector<FlareElement>& elements)
{
    m_Elements = elements;
    SetDirty();
}

void Flare::SetUseFog(bool useFog)
{
    m_UseFog = useFog;
    SetDirty();
}

const Vector2f& Flare::GetHalfTexelOffset() const
{
    if (m_HalfTexelOffset.x == -1.0f)
    {
        const Texture* texture = m_FlareTexture;
        // For a texture 256 texels wide x becomes 1/512. With no texture, zero is cached until the
        // marker is set again.
        m_HalfTexelOffset = texture != nullptr
                                ? Vector2f(0.5f * texture->GetTexelSize().x, 0.5f * texture->GetTexelSize().y)
                                : Vector2f(0.0f, 0.0f);
    }
    return m_HalfTexelOffset;
}

void Flare::GetElementUV(uint32_t i, Vector2f& min, Vector2f& max) const
{
    // The inset keeps texture filtering from blending in texels of the neighbouring image.
    const float ox = GetHalfTexelOffset().x;
    const float oy = GetHalfTexelOffset().y;
    const auto column = [](uint32_t j) { return static_cast<float>(j & 1u); };
    const auto row = [](uint32_t j) { return static_cast<float>(j >> 1u); };
    if (m_TextureLayout == kLayoutLargeAndFourSmall)
    {
        if (i == 0)
        {
            min = Vector2f(ox, oy);
            max = Vector2f(1.0f - ox, 0.5f - oy);
            return;
        }
        // Images 1 to 4 fill the lower half in two columns. Image 4 has c = 1 and r = 1, so before
        // the inset it covers 0.5 to 1 across and 0.75 to 1 down.
        const float c = column(i - 1), r = row(i - 1);
        min = Vector2f(ox + 0.5f * c, 0.5f + 0.25f * r + oy);
        max = Vector2f(0.5f * (c + 1.0f) - ox, 0.5f + 0.25f * (r + 1.0f) - oy);
        return;
    }
    if (m_TextureLayout == kLayoutLargeTwoMediumEightSmall)
    {
        // Image 0 takes the upper half, and 1 and 2 are stacked in the lower left quarter. Images
        // 3 to 10 fill the lower right quarter: image 10 has c = 1 and r = 3, giving 0.75 to 1
        // across and 0.875 to 1 down.
        if (i < 3)
        {
            static constexpr float kTop[3] = {0.0f, 0.5f, 0.75f};
            static constexpr float kRight[3] = {1.0f, 0.5f, 0.5f};
            static constexpr float kBottom[3] = {0.5f, 0.75f, 1.0f};
            min = Vector2f(0.0f, kTop[i]);
            max = Vector2f(kRight[i] - ox, kBottom[i] - oy);
            return;
        }
        const float c = column(i - 3), r = row(i - 3);
        min = Vector2f(0.5f + 0.25f * c + ox, 0.5f + 0.125f * r + oy);
        max = Vector2f(0.5f + 0.25f * (c + 1.0f) - ox, 0.5f + 0.125f * (r + 1.0f) - oy);
        return;
    }
    // Layouts below 0 are treated as the single image of the smallest grid.
    const uint32_t n = m_TextureLayout > kLayoutGrid ? static_cast<uint32_t>(m_TextureLayout - 1) : 1u;
    // Images run row by row: with n = 3, image 5 is in column 2 of row 1 and spans 2/3 to 1 across
    // and 1/3 to 2/3 down.
    const float c = static_cast<float>(i % n), r = static_cast<float>(i / n), h = 1.0f / static_cast<float>(n);
    min = Vector2f(ox + c * h, oy + r * h);
    max = Vector2f((c + 1.0f) * h - ox, (r + 1.0f) * h - oy);
}

void Flare::Render(const Vector3f& p, float visibility, const ColorRGBAf& lightColor,
                   const VertexChannelBindings& bindings)
{
    if (m_Elements.empty())
        return;

    // Stays in use when the light is almost on the view axis, where dividing by the length would
    // be meaningless or a division by zero.
    Vector2f direction(1.0f, 0.0f);
    const float lengthSquared = p.x * p.x + p.y * p.y;
    if (lengthSquared > 0.00001f)
    {
        const float length = std::sqrt(lengthSquared);
        direction = Vector2f(p.x / length, p.y / length);
    }
    float v = visibility;
    if (m_UseFog)
    {
        // A visibility of 0.8 with a fog factor of 0.25 becomes 0.6. As v also feeds the zoom, fog
        // shrinks zoomed elements as well as dimming faded ones.
        if (const RenderSettings* settings = GetRenderSettingsIfExists())
            v *= 1.0f - settings->FogFactorAtDistance(p.z);
    }

    const int vertexCount = 4 * static_cast<int>(m_Elements.size());
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    // Without a chunk the flare is skipped for this call. No indices are requested, since the
    // vertices are drawn as quads.
    if (!vbo.GetChunk(kFlareChannelMask, vertexCount, 0, kDrawQuads, &vertices, &indices))
        return;
    auto* out = static_cast<FlareVertex*>(vertices);
    for (const FlareElement& element : m_Elements)
    {
        WriteElement(out, element, *this, p, direction, v, ElementColor(element, v, lightColor));
        out += 4;
    }
    // The chunk is released with the full count, which the loop has filled exactly, and only then
    // drawn.
    vbo.ReleaseChunk(vertexCount, 0);
    vbo.DrawChunk(bindings);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(Flare)
