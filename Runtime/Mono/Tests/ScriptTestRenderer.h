// A concrete renderer for the script tests of the renderer calls, under a class ID no engine
// class uses: settable local bounds, and a record of the submeshes it was asked to draw.
#pragma once

#include <vector>

#include "Runtime/Camera/Renderer.h"

namespace ScriptTestClassID
{
enum : int32_t
{
    Renderer = 189,
};
}

class ScriptTestRenderer : public Renderer
{
    VORIX_OBJECT_CLASS_WITH_ID(ScriptTestRenderer, Renderer, ScriptTestClassID::Renderer, false)

public:
    ScriptTestRenderer(BaseAllocator* allocator, ObjectCreationMode mode) : Renderer(allocator, mode, kRendererMesh) {}

    void Render(int subsetIndex, const VertexChannelBindings* /*channels*/) override
    {
        drawnSubsets.push_back(subsetIndex);
    }
    void GetLocalAABB(AABB& box) override { box = localBounds; }

    AABB localBounds{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 1.0f, 2.0f)};
    std::vector<int> drawnSubsets;
};
