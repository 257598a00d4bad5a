// The halo manager: halo entries by handle, and their drawing as one triangle strip of
// camera-facing squares from the dynamic vertex buffer.
#include "Runtime/Camera/HaloManager.h"

#include "Runtime/BaseClasses/HideFlags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GUI/GUIBuiltinResources.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kInternalHideFlags = kHideAndDontSave;
// Position, colour and first texture coordinate.
constexpr uint32_t kHaloChannelMask = (1u << 0) | (1u << 2) | (1u << 3);

// The vertices are written straight into the memory of a dynamic vertex buffer chunk, so the field
// order and the 24 bytes (12 + 4 + 8) must agree with the channels asked for in kHaloChannelMask.
// Change the two together.
struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(HaloVertex) == 24, "position, colour and one texture coordinate, packed");

// The halo material, made once and shared by every level's halo manager.
PPtr<Vorix::Material>& HaloMaterial()
{
    static PPtr<Vorix::Material> material;
    return material;
}

// Fades a halo out as the camera comes close, so that it does not vanish abruptly at the near cut
// in BuildHaloStrip. Full colour holds from two sizes away and falls in a line to zero at one
// size. The caller must already have dropped anything nearer than one size, since a negative
// factor has no valid conversion to unsigned.
ColorRGBA32 FadedColor(ColorRGBA32 color, float viewZ, float size)
{
    // View space looks down negative z, so a smaller z is farther away. A size of zero also leaves
    // here for the depths the caller lets through, which keeps the division below from dividing by
    // zero.
    if (viewZ <= -2.0f * size)
        return color;
    // With size 2 and viewZ -3, this is floor(382.5 - 255 + 0.5) = 128, and a channel of 200
    // becomes 200 * 128 >> 8 = 100. Alpha is scaled like the colour channels.
    const uint32_t f = static_cast<uint32_t>(std::floor(-255.0f * viewZ / size - 255.0f + 0.5f));
    const uint32_t r = (color.rgba & 0xFFu) * f >> 8;
    const uint32_t g = ((color.rgba >> 8) & 0xFFu) * f >> 8;
    const uint32_t b = ((color.rgba >> 16) & 0xFFu) * f >> 8;
    const uint32_t a = ((color.rgba >> 24) & 0xFFu) * f >> 8;
    return ColorRGBA32(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                       static_cast<uint8_t>(a));
}

// The strip of one halo: centre, then the eight outer points around it, each followed by the
// centre again; the doubled centres at both ends join consecutive halos.
void WriteHalo(HaloVertex* out, const Vector3f& p, float s, ColorRGBA32 color)
{
    // The centre is lifted a third of the size towards the camera, which makes the square a
    // shallow pyramid. As p.z is at most -s, the centre still lies in front of the camera.
    const Vector3f centre(p.x, p.y, p.z + 0.333f * s);
    struct Outer
    {
        float dx, dy, u, v;
    };
    // The first point is repeated as the ninth to close the ring. Offsets are in halo sizes, so
    // the square is two sizes wide, and the texture spans it once.
    static constexpr Outer kOuter[9] = {{-1, 0, 0, 0.5f}, {-1, -1, 0, 0},  {0, -1, 0.5f, 0},
                                        {1, -1, 1, 0},    {1, 0, 1, 0.5f}, {1, 1, 1, 1},
                                        {0, 1, 0.5f, 1},  {-1, 1, 0, 1},   {-1, 0, 0, 0.5f}};
    int n = 0;
    out[n++] = HaloVertex{centre, color, Vector2f(0.5f, 0.5f)};
    out[n++] = HaloVertex{centre, color, Vector2f(0.5f, 0.5f)};
    // Returning to the centre after each outer point makes every second triangle degenerate,
    // leaving eight visible ones with the same winding. The total is 2 + 9 * 2 + 1 = 21 vertices,
    // which must stay equal to kVerticesPerHalo.
    for (const Outer& o : kOuter)
    {
        out[n++] = HaloVertex{Vector3f(p.x + o.dx * s, p.y + o.dy * s, p.z), color, Vector2f(o.u, o.v)};
        out[n++] = HaloVertex{centre, color, Vector2f(0.5f, 0.5f)};
    }
    out[n++] = HaloVertex{centre, color, Vector2f(0.5f, 0.5f)};
}
} // namespace

HaloManager::HaloManager(BaseAllocator* allocator, ObjectCreationMode mode) : LevelGameManager(allocator, mode)
{
}

HaloManager::~HaloManager()
{
    // The render manager may already be gone at shutdown. While it exists, it must not keep a
    // pointer to this object.
    if (RenderManager* renderManager = GetRenderManagerIfExists())
        renderManager->RemoveRenderable(*this);
}

void HaloManager::PostLoadAwake(AwakeFromLoadMode mode)
{
    Super::PostLoadAwake(mode);
    if (RenderManager* renderManager = GetRenderManagerIfExists())
    {
        // Removing first keeps a repeated awake from registering the manager twice, which would
        // draw its halos twice.
        renderManager->RemoveRenderable(*this);
        renderManager->AddRenderable(*this, kRenderQueue);
    }
    // The material is shared, so a later manager creates one only when the reference no longer
    // resolves to an object.
    if (HaloMaterial().Dereference() == nullptr)
        HaloMaterial() = CreateBuiltinMaterial("Internal-Halo.shader", kInternalHideFlags);
}

int32_t HaloManager::AddHalo()
{
    HaloEntry entry;
    // Entries are appended and erased in order, so handles ascend and the last one is the largest.
    // With 1, 2, 3 in the list, deleting 2 makes the next handle 4, while deleting 3 gives 3 out
    // again, so a caller must forget a handle once it deletes it.
    entry.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(entry);
    return entry.handle;
}

// The pointer leads into the vector and holds only until the next AddHalo or DeleteHalo.
HaloManager::HaloEntry* HaloManager::FindHalo(int32_t handle)
{
    for (HaloEntry& entry : m_Halos)
    {
        if (entry.handle == handle)
            return &entry;
    }
    return nullptr;
}

void HaloManager::UpdateHalo(int32_t handle, const Vector3f& position, ColorRGBA32 color, float size, int32_t layerMask)
{
    if (HaloEntry* entry = FindHalo(handle))
    {
        entry->position = position;
        entry->color = color;
        entry->size = size;
        entry->layerMask = layerMask;
    }
}

void HaloManager::DeleteHalo(int32_t handle)
{
    m_Halos.erase(std::remove_if(m_Halos.begin(), m_Halos.end(),
                                 [handle](const HaloEntry& entry) { return entry.handle == handle; }),
                  m_Halos.end());
}

// The buffer must have room for 21 vertices for each of the first kMaxDrawnHalos entries, whether
// or not they turn out visible. The limit counts entries before culling, so those past it are not
// considered even when earlier ones are skipped.
int HaloManager::BuildHaloStrip(const Matrix4x4f& worldToCamera, uint32_t cullingMask, uint8_t* vertices) const
{
    auto* out = reinterpret_cast<HaloVertex*>(vertices);
    const int count = std::min<int>(static_cast<int>(m_Halos.size()), kMaxDrawnHalos);
    int drawn = 0;
    for (int i = 0; i < count; ++i)
    {
        const HaloEntry& entry = m_Halos[static_cast<size_t>(i)];
        const Vector3f p = worldToCamera.MultiplyPoint3(entry.position);
        const float s = entry.size;
        // The negated comparison also skips a depth that is not a number. Halos closer than their
        // own size are dropped here, which FadedColor relies on.
        if (!(p.z <= -s) || (static_cast<uint32_t>(entry.layerMask) & cullingMask) == 0)
            continue;
        // The offset counts written halos, not entries, so a skipped entry leaves no gap in the
        // strip.
        WriteHalo(out + drawn * kVerticesPerHalo, p, s, FadedColor(entry.color, p.z, s));
        ++drawn;
    }
    return drawn;
}

void HaloManager::RenderRenderable()
{
    Vorix::Material* material = HaloMaterial();
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    // Without the built-in halo shader there is nothing to draw halos with.
    if (m_Halos.empty() || material == nullptr || camera == nullptr)
        return;
    const int maxHalos = std::min<int>(static_cast<int>(m_Halos.size()), kMaxDrawnHalos);
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    // Space is reserved for the worst case, since culling happens only while the vertices are
    // being written.
    if (!vbo.GetChunk(kHaloChannelMask, maxHalos * kVerticesPerHalo, 0, kDrawTriangleStrip, &vertices, &indices))
        return;
    const int drawn =
        BuildHaloStrip(camera->GetWorldToCameraMatrix(), camera->GetCullingMask(), static_cast<uint8_t*>(vertices));
    // The chunk is released with the count really written, even when that is zero, and before it
    // is drawn.
    vbo.ReleaseChunk(drawn * kVerticesPerHalo, 0);

    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    // BuildHaloStrip has already moved the positions into view space, so the view matrix must not
    // be applied a second time.
    device.SetViewMatrix(Matrix4x4f::identity);
    const VertexChannelBindings* channels = material->GetShader()->SetPass(0, 0, &material->GetProperties());
    if (channels != nullptr && drawn > 0)
        vbo.DrawChunk(*channels);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(HaloManager)
