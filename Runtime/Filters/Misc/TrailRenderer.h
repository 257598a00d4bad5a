// The trail renderer: a camera-facing ribbon along the path its game object moved over the
// last seconds, sampled by distance, with widths and a five-colour gradient; it can destroy
// its game object once the trail has faded out.
#pragma once

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Misc/LineBuilder.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <deque>

class TrailRenderer : public Renderer
{
    VORIX_OBJECT_CLASS(TrailRenderer, Renderer)

public:
    // The five colours, keyed "m_Color[0]" to "m_Color[4]" under the type "Gradient".
    struct Gradient
    {
        ColorRGBA32 colors[kLineGradientSize];

        static const char* GetTypeString() { return "Gradient"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer)
        {
            static constexpr const char* kNames[kLineGradientSize] = {"m_Color[0]", "m_Color[1]", "m_Color[2]",
                                                                      "m_Color[3]", "m_Color[4]"};
            for (int i = 0; i < kLineGradientSize; ++i)
                transfer.Transfer(colors[i], kNames[i], 2048);
        }
    };

    TrailRenderer(BaseAllocator* allocator, ObjectCreationMode mode);
    ~TrailRenderer() override;

    // Class init: the "OnTransformChanged" handler.
    static void InitializeClass();
    // Trails refresh every frame. One that refreshed asks for the next frame's refresh here,
    // because re-joining the pending list while the list is being walked would keep the walk
    // going; the player calls this once per frame after the dirty renderers were refreshed.
    static void RequeueRefreshedTrails();

    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void GetWorldAABB(AABB& box) override;
    void GetLocalAABB(AABB& box) override;
    void UpdateSceneNode() override;
    void Render(int subsetIndex, const VertexChannelBindings* channels) override;

    void TransformMoved() { m_Moved = true; }

    float GetTime() const { return m_Time; }
    void SetTime(float time) { m_Time = time; }
    float GetStartWidth() const { return m_Parameters.startWidth; }
    void SetStartWidth(float width) { m_Parameters.startWidth = width; }
    float GetEndWidth() const { return m_Parameters.endWidth; }
    void SetEndWidth(float width) { m_Parameters.endWidth = width; }
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    bool GetAutodestruct() const { return m_Autodestruct != kAutodestructOff; }
    void SetAutodestruct(bool autodestruct);
    ColorRGBA32 GetColor(int index) const { return m_Colors.colors[index]; }
    void SetColor(int index, ColorRGBA32 color) { m_Colors.colors[index] = color; }
    // Newest first.
    const std::deque<Vector3f>& GetPoints() const { return m_Points; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    enum AutodestructState : int32_t
    {
        kAutodestructOff = 0,
        kAutodestructOn = 1,
        // On, and the trail has been visible since.
        kAutodestructArmed = 2,
    };

    template <class TransferFunction> void TransferAutodestruct(TransferFunction& transfer);
    void ExpirePoints(double now);
    void AddPoint(double now);
    void UpdateVisibility();

    bool m_Moved = true;
    LineParameters m_Parameters;
    std::deque<Vector3f> m_Points;
    std::deque<double> m_Times;
    float m_Time = 5.0f;
    float m_MinVertexDistance = 0.1f;
    Gradient m_Colors;
    AABB m_WorldBounds = AABB::zero;
    int32_t m_Autodestruct = kAutodestructOff;
    ListNode<TrailRenderer> m_RequeueNode;
};

template <class TransferFunction> inline void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Time, "m_Time", 2048);
    transfer.Transfer(m_Parameters.startWidth, "m_StartWidth", 2048);
    transfer.Transfer(m_Parameters.endWidth, "m_EndWidth", 2048);
    transfer.Transfer(m_Colors, "m_Colors", 2048);
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    TransferAutodestruct(transfer);
}

template <class TransferFunction> inline void TrailRenderer::TransferAutodestruct(TransferFunction& transfer)
{
    bool autodestruct = m_Autodestruct != kAutodestructOff;
    transfer.Transfer(autodestruct, "m_Autodestruct");
    if (transfer.IsReading())
        SetAutodestruct(autodestruct);
}
