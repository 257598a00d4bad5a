// The render loop's collector of consecutive draws that share one pass state: mesh renderers
// gathered here are merged into few draw calls when the batch is flushed.
#pragma once

#include "Runtime/Math/Matrix4x4.h"

#include <cstddef>
#include <memory>

class BaseRenderer;
class Mesh;
class MeshRenderer;
class VertexChannelBindings;
struct SceneSlot;

struct DynamicBatchEntry
{
    // Copied from the renderer's slot.
    Matrix4x4f worldMatrix;
    MeshRenderer* renderer = nullptr;
    int subsetIndex = 0;
    int transformType = 0;
};

class DynamicBatch
{
public:
    static constexpr size_t kInitialCapacity = 128;

    explicit DynamicBatch(size_t initialCapacity = kInitialCapacity);
    DynamicBatch(const DynamicBatch&) = delete;
    DynamicBatch& operator=(const DynamicBatch&) = delete;

    // Queues one draw of the renderer's subset. A change of channels flushes first; draws that
    // cannot be merged (not a mesh renderer, a unit generating texture coordinates) are drawn
    // at once and leave the queued ones pending.
    void Add(BaseRenderer& renderer, int subsetIndex, const VertexChannelBindings* channels, const SceneSlot& slot,
             int transformType);
    // Draws what is queued (one entry by itself, several merged) and empties the batch.
    void Flush();
    // Grows the entry array when full, doubling, and returns the new last entry.
    DynamicBatchEntry& AppendEntry();

    // A draw's mesh is first read when its batch is flushed, and meshes are rarely shared, so
    // the render loop loads them ahead in two steps: the mesh that MeshToPrefetch named when
    // the loop's lists were built (the renderer was loaded then), which is only fetched, never
    // read, as a draw in between may have replaced it; later, the records of the mesh the
    // renderer names now.
    static const Mesh* MeshToPrefetch(BaseRenderer& renderer);
    static void PrefetchMesh(const Mesh* mesh);
    static void PrefetchMeshBuffers(BaseRenderer& renderer);

    size_t GetCount() const { return m_Count; }
    size_t GetCapacity() const { return m_Capacity; }
    const DynamicBatchEntry* GetEntries() const { return m_Entries.get(); }
    const VertexChannelBindings* GetChannels() const { return m_Channels; }

private:
    std::unique_ptr<DynamicBatchEntry[]> m_Entries;
    size_t m_Capacity = 0;
    size_t m_Count = 0;
    // The pass channels the queued entries were prepared for; null when none.
    const VertexChannelBindings* m_Channels = nullptr;
};
