// The forward render loop's working records: one object per visible renderer and material,
// the per-list lighting and pass entries, the loop object each camera owns, and the sorts.
#pragma once

#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/Filters/Mesh/DynamicBatch.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class BaseRenderer;
class Mesh;
class Object;
class RenderTexture;
class Shader;

struct RenderObjectData
{
    Vorix::Material* material = nullptr;
    int16_t queue = 0;
    int16_t subsetIndex = 0;
    // The renderer's lightmap index when the lists were built.
    int lightmapIndex = 0;
    int materialIndex = 0;
    int staticBatchKey = 0;
    // Orthographic: view-space z of the bounds centre; perspective: minus its squared distance.
    float sortKey = 0.0f;
    // The material's instance ID, kept so that the sorts compare without reading the material.
    int32_t materialID = 0;
    SceneSlot* slot = nullptr;
    // The slot's renderer when the lists were built.
    BaseRenderer* renderer = nullptr;
    Shader* shader = nullptr;
    // The mesh a mesh renderer drew last, when the lists were built: only fetched ahead, never
    // read (a draw may replace a scaled copy).
    const Mesh* meshToPrefetch = nullptr;
};

struct ObjectLightingData
{
    // Index of the object's light list in the list state's light lists.
    int lightListIndex = 0;
    int subShaderIndex = -1;
};

struct RenderPassEntry
{
    enum : int
    {
        kPassIndexMask = 0xFF,
        kFirstPass = 1 << 16,
        kMultiPass = 1 << 17,
    };

    int objectIndex = 0;
    int flags = 0;

    int GetPassIndex() const { return flags & kPassIndexMask; }
    bool IsFirstPass() const { return (flags & kFirstPass) != 0; }
    bool IsMultiPass() const { return (flags & kMultiPass) != 0; }
};

using RenderObjectList = std::vector<RenderObjectData>;

// An opaque entry with its place in the opaque order packed into words that compare in turn,
// so that the sort reads no object record.
struct OpaqueSortItem
{
    uint64_t order[3] = {};
    RenderPassEntry entry;
};

// One material of a visible renderer, read from the renderer before its material is looked up.
struct RenderObjectSource
{
    SceneSlot* slot = nullptr;
    BaseRenderer* renderer = nullptr;
    float sortKey = 0.0f;
    int materialIndex = 0;
    int staticBatchKey = 0;
    int32_t materialID = 0;
    int lightmapIndex = 0;
    // The loaded object of the material ID, when the look-up made to fetch it ahead found one.
    Object* materialObject = nullptr;
    const Mesh* meshToPrefetch = nullptr;
};

// Scratch state of one list, reused by every list and frame (the vectors keep their storage).
struct RenderListState
{
    RenderListState();

    RenderLoop* loop = nullptr;
    const RenderObjectList* objects = nullptr;
    std::vector<ObjectLightingData> objectLighting;
    std::vector<LightManager::LightList> lightLists;
    LightManager::ScoreBuffer lightScratch;
    std::vector<RenderPassEntry> entries;
    std::vector<OpaqueSortItem> opaqueSortItems;
    DynamicBatch batch;
};

struct RenderLoop
{
    static constexpr int kMaxTempBuffers = 8;
    static constexpr int kOpaqueQueueEnd = 2501;
    static constexpr int kTransparentQueueEnd = 5000;

    explicit RenderLoop(Camera& owner);

    Camera* camera = nullptr;
    Matrix4x4f viewMatrix;
    Vector3f cameraPosition;
    bool orthographic = false;
    int queueRangeStart = 0;
    int queueRangeEnd = kOpaqueQueueEnd;
    RenderObjectList opaqueObjects;
    RenderObjectList transparentObjects;
    // Scratch of DoRenderLoop, kept for its storage.
    std::vector<RenderObjectSource> objectSources;
    std::unique_ptr<RenderListState> listState;
    RenderTexture* tempBuffers[kMaxTempBuffers] = {};
    int tempBufferCount = 0;

    // Fills camera, view matrix, position and orthographic flag; empties both object lists.
    static void PrepareForCamera(RenderLoop& loop, Camera& camera);
    // Builds the pass entries of one list, sorts and draws them.
    static void RenderList(RenderListState& state, RenderLoop& loop, const RenderObjectList& objects, bool opaque);
    // Sorts in OpaqueEntryBefore's order through packed keys (state's opaqueSortItems).
    static void SortOpaque(RenderListState& state, std::vector<RenderPassEntry>& entries);
    static void SortTransparent(const RenderListState& state, std::vector<RenderPassEntry>& entries);
    static void DrawEntries(RenderListState& state);
    static void ReleaseTempBuffers(RenderLoop& loop);
};

// The strict orders of the two sorts: true when a draws before b.
bool OpaqueEntryBefore(const RenderObjectList& objects, const RenderPassEntry& a, const RenderPassEntry& b);
bool TransparentEntryBefore(const RenderObjectList& objects, const RenderPassEntry& a, const RenderPassEntry& b);
