// The line renderer: a camera-facing ribbon through a polyline the game sets (in world or
// local space), with start and end width and colour, rebuilt into the dynamic vertex buffer
// each time it is drawn.
#pragma once

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Misc/LineBuilder.h"
#include "Runtime/Math/Vector3.h"

#include <vector>

class LineRenderer : public Renderer
{
    VORIX_OBJECT_CLASS(LineRenderer, Renderer)

public:
    LineRenderer(BaseAllocator* allocator, ObjectCreationMode mode);

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void Reset() override;
    void GetWorldAABB(AABB& box) override;
    void GetLocalAABB(AABB& box) override;
    void UpdateSceneNode() override;
    void Render(int subsetIndex, const VertexChannelBindings* channels) override;

    // An index outside the positions logs an error and changes nothing.
    void SetPosition(int index, const Vector3f& position);
    void SetVertexCount(int count);
    void SetUseWorldSpace(bool useWorldSpace);
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetWidth(float startWidth, float endWidth);
    void SetColors(ColorRGBA32 startColor, ColorRGBA32 endColor);
    const std::vector<Vector3f>& GetPositions() const { return m_Positions; }
    const LineParameters& GetParameters() const { return m_Parameters; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // The positions through the matrix into one box; the zero box without positions.
    AABB PositionBounds(const Matrix4x4f* matrix) const;
    void PositionsChanged();

    bool m_BoundsChanged = false;
    bool m_UseWorldSpace = false;
    LineParameters m_Parameters;
    std::vector<Vector3f> m_Positions;
};

template <class TransferFunction> inline void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Positions, "m_Positions", 2048);
    transfer.Transfer(m_Parameters, "m_Parameters", 2048);
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
}
