// The trail renderer: points added as the game object moves and expired by age in the
// per-frame refresh, the ribbon drawn from newest to oldest, and the autodestruct.
#include "Runtime/Filters/Misc/TrailRenderer.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexStreamLayout.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Math/Quaternion.h"

#include <algorithm>
#include <vector>

namespace
{
// Keeps a list of past positions of a moving object and draws them as a ribbon that shortens with
// age. A refresh in UpdateSceneNode drops old points, adds a new one if the object moved and
// decides visibility, then puts the trail on a shared list. RequeueRefreshedTrails must run after
// that walk to mark the trails for the next one, or they would stop ageing. Points and times are
// parallel queues, newest in front.
constexpr uint32_t kTrailChannels = kShaderChannelsVertex | kShaderChannelsColor | kShaderChannelsTexCoord0;
// A negative delay destroys at the next processing of delayed calls.
constexpr float kDestroyAtOnce = -100.0f;

// The points of the draw, reused by every trail.
std::vector<Vector3f>& TrailPoints()
{
    // The content lasts for one draw only; Render fills it anew and keeps no reference to it
    // afterwards.
    static std::vector<Vector3f> points;
    return points;
}

ListHead<TrailRenderer>& RefreshedTrails()
{
    static ListHead<TrailRenderer> trails;
    return trails;
}

void TransformChangedHandler(Object* receiver, int32_t, MessageData*)
{
    static_cast<TrailRenderer*>(receiver)->TransformMoved();
}
} // namespace

TrailRenderer::TrailRenderer(BaseAllocator* allocator, ObjectCreationMode mode)
    : Renderer(allocator, mode, kRendererTrail), m_RequeueNode(this)
{
    SetVisible(false);
}

TrailRenderer::~TrailRenderer()
{
    // The list node is a member of the trail, so it must leave the shared list before the trail's
    // memory goes.
    m_RequeueNode.RemoveFromList();
}

void TrailRenderer::Deactivate(DeactivateOperation operation)
{
    Renderer::Deactivate(operation);
    m_RequeueNode.RemoveFromList();
}

void TrailRenderer::InitializeClass()
{
    GameObject::RegisterMessageHandler(ClassID::TrailRenderer, GetEngineMessages().transformChanged,
                                       &TransformChangedHandler, IntParameter);
}

void TrailRenderer::RequeueRefreshedTrails()
{
    ListHead<TrailRenderer>& trails = RefreshedTrails();
    while (ListNode<TrailRenderer>* node = trails.Front())
    {
        // Taking the node off first lets the loop reach an empty list; the trail joins again at
        // its next refresh.
        node->RemoveFromList();
        node->GetData()->SetPendingSceneUpdate(true);
    }
}

void TrailRenderer::Reset()
{
    Renderer::Reset();
    for (int i = 0; i < 4; ++i)
        m_Colors.colors[i] = ColorRGBA32(255, 255, 255, 255);
    m_Colors.colors[4] = ColorRGBA32(255, 255, 255, 0);
    m_Time = 5.0f;
    // The first refresh thus samples the starting position even if the object never moves.
    m_Moved = true;
    m_MinVertexDistance = 0.1f;
    m_Points.clear();
    m_Times.clear();
}

void TrailRenderer::SetAutodestruct(bool autodestruct)
{
    if (!autodestruct)
        m_Autodestruct = kAutodestructOff;
    else if (m_Autodestruct == kAutodestructOff)
        m_Autodestruct = kAutodestructOn;
}

void TrailRenderer::ExpirePoints(double now)
{
    // The oldest point is at the back, so the loop can stop at the first one young enough. With a
    // time of 5, a point sampled at 10 goes once now exceeds 15.
    while (!m_Times.empty() && now > m_Times.back() + m_Time)
    {
        m_Times.pop_back();
        m_Points.pop_back();
    }
}

void TrailRenderer::AddPoint(double now)
{
    const Vector3f position = GetGameObject().QueryComponent<Transform>()->GetPosition();
    // Squared lengths avoid a root: with a minimum of 0.1, a step of 0.06 gives 0.0036 against
    // 0.01 and adds nothing, while 0.12 gives 0.0144 and does.
    if (m_Points.empty() || SqrMagnitude(m_Points.front() - position) > m_MinVertexDistance * m_MinVertexDistance)
    {
        m_Points.push_front(position);
        m_Times.push_front(now);
    }
    // Here the box only grows, by the newest point; Render replaces it with one built from the
    // current points.
    MinMaxBox box;
    box.Encapsulate(m_WorldBounds.GetMin());
    box.Encapsulate(m_WorldBounds.GetMax());
    box.Encapsulate(m_Points.front());
    m_WorldBounds = AABB(box);
}

void TrailRenderer::UpdateVisibility()
{
    // Being shown arms the autodestruct. A young trail that has not yet had three points is
    // therefore hidden but not destroyed.
    if (m_Points.size() > 2)
    {
        SetVisible(true);
        if (m_Autodestruct != kAutodestructOff)
            m_Autodestruct = kAutodestructArmed;
        return;
    }
    if (m_Autodestruct == kAutodestructArmed && IsWorldPlaying())
        DestroyObjectDelayed(GetGameObjectPtr(), kDestroyAtOnce);
    SetVisible(false);
}

void TrailRenderer::UpdateSceneNode()
{
    Renderer::UpdateSceneNode();
    const double now = GetTimeManager().GetCurTime();
    // Expiry comes before sampling, so if the last old point goes, AddPoint finds the queue empty
    // and samples whatever the distance.
    ExpirePoints(now);
    if (m_Moved)
        AddPoint(now);
    BoundsChanged();
    // Showing the trail queues it again for this walk, which then puts it into the scene.
    UpdateVisibility();
    // The refresh of the next frame is asked for once the walk of the pending list is over.
    RefreshedTrails().PushBack(m_RequeueNode);
    m_Moved = false;
}

void TrailRenderer::GetWorldAABB(AABB& box)
{
    box = m_WorldBounds;
}

void TrailRenderer::GetLocalAABB(AABB& box)
{
    Vector3f position;
    Quaternionf rotation;
    GetGameObject().QueryComponent<Transform>()->GetPositionAndRotation(position, rotation);
    InverseTransformAABBByRotationTranslation(m_WorldBounds, rotation, position, box);
}

void TrailRenderer::Render(int /*subsetIndex*/, const VertexChannelBindings* channels)
{
    const size_t count = m_Points.size();
    if (count < 2 || channels == nullptr)
        return;
    std::vector<Vector3f>& points = TrailPoints();
    points.assign(m_Points.begin(), m_Points.end());
    // The ribbon's head follows the object between samples: with the newest sample at 0.12 and the
    // object at 0.18, it is drawn from 0.18. Only the copy changes, not the stored point.
    points[0] = GetGameObject().QueryComponent<Transform>()->GetPosition();

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const int vertexCount = static_cast<int>(count * 2);
    void* memory = nullptr;
    if (!vbo.GetChunk(kTrailChannels, vertexCount, 0, kDrawTriangleStrip, &memory, nullptr))
        return;
    MinMaxBox bounds;
    // A copy takes the pointers of this draw, so m_Parameters never holds an address that is
    // invalid after it.
    LineParameters parameters = m_Parameters;
    parameters.vertexOutput = static_cast<LineVertex*>(memory);
    parameters.boundsOutput = &bounds;
    parameters.gradient = m_Colors.colors;
    // The render loop has loaded the camera's world-to-camera matrix as the view.
    parameters.viewMatrix = device.GetViewMatrix();
    BuildLineStrip(parameters, points.data(), count);
    vbo.ReleaseChunk(vertexCount, 0);

    const float width = std::max(m_Parameters.startWidth, m_Parameters.endWidth);
    m_WorldBounds = AABB(bounds);
    // The extent is a half size, so the box grows by the larger width on each side, which covers
    // the ribbon whichever way it faces.
    m_WorldBounds.GetExtent() += Vector3f(width, width, width);

    // The strip was built in camera space, so the view must be identity for the draw; the saved
    // matrix is put back for whatever is drawn next.
    const Matrix4x4f savedView = device.GetViewMatrix();
    device.SetViewMatrix(Matrix4x4f::identity);
    vbo.DrawChunk(*channels);
    device.SetViewMatrix(savedView);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(TrailRenderer)
