// The render loop's batch of consecutive mesh draws in one pass state.
#include "Runtime/Filters/Mesh/DynamicBatch.h"

#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/Filters/Mesh/MeshDrawing.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>

DynamicBatch::DynamicBatch(size_t initialCapacity)
    : m_Entries(initialCapacity != 0 ? std::make_unique<DynamicBatchEntry[]>(initialCapacity) : nullptr),
      m_Capacity(initialCapacity)
{
}

// The returned reference is valid only until the next call that grows the array, because growing
// moves the entries to a new allocation. A reused slot still holds the fields of an earlier draw,
// since Flush only resets the count, so the caller has to set every field, as Add does.
DynamicBatchEntry& DynamicBatch::AppendEntry()
{
    if (m_Count == m_Capacity)
    {
        // A batch built with capacity 0 starts at 1, since doubling 0 would never make room. From
        // there the sizes run 1, 2, 4, 8.
        const size_t capacity = m_Capacity == 0 ? 1 : m_Capacity * 2;
        auto entries = std::make_unique<DynamicBatchEntry[]>(capacity);
        std::copy(m_Entries.get(), m_Entries.get() + m_Count, entries.get());
        m_Entries = std::move(entries);
        m_Capacity = capacity;
    }
    return m_Entries[m_Count++];
}

const Mesh* DynamicBatch::MeshToPrefetch(BaseRenderer& renderer)
{
    if (renderer.GetRendererType() != kRendererMesh)
        return nullptr;
    const MeshRenderer* meshRenderer = renderer.AsMeshRenderer();
    return meshRenderer != nullptr ? meshRenderer->GetLastMeshForRendering() : nullptr;
}

void DynamicBatch::PrefetchMesh(const Mesh* mesh)
{
    if (mesh != nullptr)
        mesh->PrefetchForDrawing();
}

void DynamicBatch::PrefetchMeshBuffers(BaseRenderer& renderer)
{
    if (const Mesh* mesh = MeshToPrefetch(renderer))
        mesh->PrefetchBuffersForDrawing();
}

void DynamicBatch::Add(BaseRenderer& renderer, int subsetIndex, const VertexChannelBindings* channels,
                       const SceneSlot& slot, int transformType)
{
    if (channels != m_Channels)
        Flush();
    // Stored only after the flush: the queued entries must still be drawn with the old channels,
    // and Flush ends by setting m_Channels to null.
    m_Channels = channels;
    // Only mesh renderers merge (stand-ins of the mesh type are not mesh renderers).
    MeshRenderer* meshRenderer = renderer.GetRendererType() == kRendererMesh ? renderer.AsMeshRenderer() : nullptr;
    if (meshRenderer == nullptr || GetGfxDevice().AnyUnitHasTexGen())
    {
        LoadObjectMatrix(slot.worldMatrix, transformType);
        renderer.Render(subsetIndex, channels);
        return;
    }
    DynamicBatchEntry& entry = AppendEntry();
    entry.worldMatrix = slot.worldMatrix;
    entry.renderer = meshRenderer;
    entry.subsetIndex = subsetIndex;
    entry.transformType = transformType;
}

void DynamicBatch::Flush()
{
    if (m_Count == 1)
    {
        const DynamicBatchEntry& entry = m_Entries[0];
        LoadObjectMatrix(entry.worldMatrix, entry.transformType);
        entry.renderer->Render(entry.subsetIndex, m_Channels);
    }
    else if (m_Count >= 2 && m_Channels != nullptr)
    {
        MeshRenderer::RenderMultiple(m_Entries.get(), m_Count, *m_Channels);
    }
    // The array keeps its capacity, so later batches reuse it without allocating. With m_Channels
    // null, the next Add with channels calls Flush on an empty batch, which draws nothing.
    m_Count = 0;
    m_Channels = nullptr;
}
