// The line renderer: visibility and bounds from its positions, and the ribbon built in camera
// space into the dynamic vertex buffer and drawn with an identity view.
#include "Runtime/Filters/Misc/LineRenderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexStreamLayout.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Holds a list of positions and builds a ribbon from it anew in each Render call. Setters that
// affect the shape go through PositionsChanged, which flags the bounds and requests a scene
// update; UpdateSceneNode then refreshes the bounds and clears the flag. Render brings the points
// to world space, lets BuildLineStrip write camera-space vertices into a dynamic chunk and draws
// them. At least two positions are needed for anything to be drawn.
constexpr uint32_t kLineChannels = kShaderChannelsVertex | kShaderChannelsColor | kShaderChannelsTexCoord0;

// The world-space points of the draw, reused by every line.
std::vector<Vector3f>& LinePoints()
{
    // One buffer serves all lines and keeps its capacity between draws. Its contents last only
    // until the next Render call refills it.
    static std::vector<Vector3f> points;
    return points;
}
} // namespace

LineRenderer::LineRenderer(BaseAllocator* allocator, ObjectCreationMode mode) : Renderer(allocator, mode, kRendererLine)
{
    // There are no positions yet; PostLoadAwake, Reset or SetVertexCount turns visibility on.
    SetVisible(false);
}

void LineRenderer::PostLoadAwake(AwakeFromLoadMode mode)
{
    Renderer::PostLoadAwake(mode);
    SetVisible(m_Positions.size() > 1);
    if ((mode & kAwakeLoadedFromDisk) == 0)
        m_BoundsChanged = true;
}

void LineRenderer::Reset()
{
    Renderer::Reset();
    m_UseWorldSpace = true;
    m_Positions = {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)};
    m_Parameters.startColor = ColorRGBA32(255, 255, 255, 255);
    m_Parameters.endColor = ColorRGBA32(255, 255, 255, 255);
    SetVisible(true);
}

void LineRenderer::PositionsChanged()
{
    m_BoundsChanged = true;
    SetPendingSceneUpdate(true);
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    SetDirty();
    PositionsChanged();
    // The sign is tested before the cast, which would turn -1 into a huge unsigned index.
    if (index < 0 || static_cast<size_t>(index) >= m_Positions.size())
    {
        ErrorString("LineRenderer.SetPosition index out of bounds!", GetInstanceID());
        return;
    }
    m_Positions[static_cast<size_t>(index)] = position;
}

void LineRenderer::SetVertexCount(int count)
{
    PositionsChanged();
    // Growing adds points at the origin and shrinking drops them from the end; the remaining ones
    // keep their values. A negative count acts as 0.
    m_Positions.resize(count > 0 ? static_cast<size_t>(count) : 0, Vector3f::zero);
    SetVisible(count > 1);
    SetDirty();
}

void LineRenderer::SetUseWorldSpace(bool useWorldSpace)
{
    // The stored positions are not converted, only read in the other space, so the bounds change
    // with the flag.
    m_UseWorldSpace = useWorldSpace;
    SetDirty();
    PositionsChanged();
}

void LineRenderer::SetWidth(float startWidth, float endWidth)
{
    // No bounds update is requested, because PositionBounds does not take the width into account.
    m_Parameters.startWidth = startWidth;
    m_Parameters.endWidth = endWidth;
    SetDirty();
}

void LineRenderer::SetColors(ColorRGBA32 startColor, ColorRGBA32 endColor)
{
    m_Parameters.startColor = startColor;
    m_Parameters.endColor = endColor;
    SetDirty();
}

void LineRenderer::UpdateSceneNode()
{
    Renderer::UpdateSceneNode();
    // Several changes between two updates cost one bounds refresh.
    if (!m_BoundsChanged)
        return;
    BoundsChanged();
    m_BoundsChanged = false;
}

AABB LineRenderer::PositionBounds(const Matrix4x4f* matrix) const
{
    if (m_Positions.empty())
        return AABB::zero;
    MinMaxBox box;
    // Transforming each point before growing the box gives a tighter fit than transforming a
    // finished box would.
    for (const Vector3f& position : m_Positions)
        box.Encapsulate(matrix != nullptr ? matrix->MultiplyPoint3(position) : position);
    return AABB(box);
}

void LineRenderer::GetWorldAABB(AABB& box)
{
    if (m_UseWorldSpace)
    {
        box = PositionBounds(nullptr);
        return;
    }
    const Matrix4x4f localToWorld = GetGameObject().QueryComponent<Transform>()->GetLocalToWorldMatrix();
    box = PositionBounds(&localToWorld);
}

void LineRenderer::GetLocalAABB(AABB& box)
{
    if (!m_UseWorldSpace)
    {
        box = PositionBounds(nullptr);
        return;
    }
    const Matrix4x4f worldToLocal = GetGameObject().QueryComponent<Transform>()->GetWorldToLocalMatrix();
    box = PositionBounds(&worldToLocal);
}

void LineRenderer::Render(int /*subsetIndex*/, const VertexChannelBindings* channels)
{
    const size_t count = m_Positions.size();
    if (count < 2 || channels == nullptr)
        return;
    std::vector<Vector3f>& points = LinePoints();
    // Works on a copy, so that the transform below leaves m_Positions in their own space.
    points.assign(m_Positions.begin(), m_Positions.end());
    if (!m_UseWorldSpace)
    {
        const Transform& transform = *GetGameObject().QueryComponent<Transform>();
        for (Vector3f& point : points)
            point = transform.TransformPoint(point);
    }

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const int vertexCount = static_cast<int>(count * 2);
    void* memory = nullptr;
    // The chunk takes two vertices per point, so 5 points need 10. If none is granted, the line is
    // skipped for this draw and there is nothing to release.
    if (!vbo.GetChunk(kLineChannels, vertexCount, 0, kDrawTriangleStrip, &memory, nullptr))
        return;
    // The copy keeps the chunk pointer and the view matrix out of the member, where the pointer
    // would outlive the chunk.
    LineParameters parameters = m_Parameters;
    // The channels in kLineChannels must match the layout of LineVertex: position, colour, uv.
    parameters.vertexOutput = static_cast<LineVertex*>(memory);
    parameters.boundsOutput = nullptr;
    parameters.gradient = nullptr;
    // The render loop has loaded the camera's world-to-camera matrix as the view.
    parameters.viewMatrix = device.GetViewMatrix();
    BuildLineStrip(parameters, points.data(), count);
    // Vertices must be written before this release, and the draw follows it.
    vbo.ReleaseChunk(vertexCount, 0);

    // The vertices are already in camera space, so the loaded view would transform them a second
    // time. It is put back afterwards for whatever is drawn next.
    const Matrix4x4f savedView = device.GetViewMatrix();
    device.SetViewMatrix(Matrix4x4f::identity);
    vbo.DrawChunk(*channels);
    device.SetViewMatrix(savedView);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)
