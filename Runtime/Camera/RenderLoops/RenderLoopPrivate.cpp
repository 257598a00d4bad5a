// The forward render loop: splitting a camera's visible renderers into the opaque and
// transparent lists, turning them into pass entries by light mode, sorting and drawing them
// with the fewest state changes, and the renderables at their queues.
#include "Runtime/Camera/RenderLoops/RenderLoopPrivate.h"

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/BuiltinShaderProperties.h"
#include "Runtime/Shaders/BuiltinTextures.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Shaders/TextureCombiners.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
constexpr int kOpaqueQueueLimit = 2500;
constexpr int kPassOptionMask = 0xFFFF;

// The set-up that consecutive entries may share.
struct DrawState
{
    bool isSet = false;
    int transformType = 0;
    Vorix::Material* material = nullptr;
    Shader* shader = nullptr;
    int subShaderIndex = -1;
    int passIndex = -1;
    const LightManager::LightList* lights = nullptr;
    int lightmapIndex = -1;
    Vector4f tilingOffset;
};

bool IsSameState(const DrawState& a, const DrawState& b)
{
    if (&a == &b)
        return true;
    if (!a.isSet || !b.isSet)
        return false;
    if (a.transformType != b.transformType || a.material != b.material || a.shader != b.shader)
        return false;
    if (a.lights == nullptr || b.lights == nullptr || a.lights->count != b.lights->count)
        return false;
    // Lists hold a light or two: compared in place rather than through a memcmp call.
    for (int i = 0; i < a.lights->count; ++i)
        if (a.lights->lights[i] != b.lights->lights[i])
            return false;
    return a.subShaderIndex == b.subShaderIndex && a.passIndex == b.passIndex && a.lightmapIndex == b.lightmapIndex &&
           a.tilingOffset.x == b.tilingOffset.x && a.tilingOffset.y == b.tilingOffset.y &&
           a.tilingOffset.z == b.tilingOffset.z && a.tilingOffset.w == b.tilingOffset.w;
}

// The object's static batch key is the renderer's, read when the lists were built.
Vector4f GetRendererLightmapST(const BaseRenderer& renderer, const RenderObjectData& object)
{
    return object.staticBatchKey != 0 ? Vector4f(1.0f, 1.0f, 0.0f, 0.0f) : renderer.GetLightmapTilingOffset();
}

bool IsRGBMLightmapMode()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.maxTexUnits >= 3 && caps.supportsRGBM;
}

// Lower first when they differ; 0 when equal.
template <class T> int Compare(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareMaterialAndPass(const RenderObjectData& A, const RenderObjectData& B, const RenderPassEntry& a,
                           const RenderPassEntry& b)
{
    if (A.staticBatchKey == 0 && B.staticBatchKey == 0)
        if (int c = Compare(A.materialIndex, B.materialIndex))
            return c;
    if (int c = Compare(A.materialID, B.materialID))
        return c;
    if (int c = Compare(a.GetPassIndex(), b.GetPassIndex()))
        return c;
    return Compare(a.objectIndex, b.objectIndex);
}

// How many entries ahead of the one drawn an entry's lines are fetched: the slot, the renderer
// and the mesh (named in the entry's object), then, once they are in, the records the mesh
// points to. An entry merged into a batch takes less time than a line takes to arrive, so
// each step leaves its lines a few entries to come in.
constexpr size_t kDrawPrefetchDistance = 4;
constexpr size_t kMeshBuffersPrefetchDistance = 2;

// The render loop reads fields from all over a renderer: its node, type and lightmap fields at
// the start, and further on a renderer's materials and a mesh renderer's mesh and property
// block. Every line up to the end of a mesh renderer, the usual kind, is fetched.
void PrefetchRendererLines(const BaseRenderer* renderer)
{
    constexpr uintptr_t kLine = 64;
    const uintptr_t start = reinterpret_cast<uintptr_t>(renderer);
    for (uintptr_t line = start & ~(kLine - 1); line < start + sizeof(MeshRenderer); line += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// Starts loading the lines an entry's draw reads: the slot's matrix, type and node, the
// renderer's lines and the mesh's.
void PrefetchForDraw(const RenderObjectData& object)
{
    const char* slot = reinterpret_cast<const char*>(object.slot);
    __builtin_prefetch(slot);
    __builtin_prefetch(slot + 64);
    PrefetchRendererLines(object.renderer);
    DynamicBatch::PrefetchMesh(object.meshToPrefetch);
}

// Calls the renderables of keys up to limit (included or not), skipping those below the range.
void CallRenderablesUpTo(RenderManager::Renderables::const_iterator& it,
                         const RenderManager::Renderables::const_iterator& end, int rangeStart, int limit,
                         bool inclusive)
{
    for (; it != end && (inclusive ? it->first <= limit : it->first < limit); ++it)
        if (it->first >= rangeStart)
            it->second->RenderRenderable();
}

// How many sources ahead the material objects are fetched while the lists are built.
constexpr size_t kMaterialPrefetchDistance = 2;
// How many visible slots ahead the renderers are fetched while their sources are read, and
// then, once a renderer is in, its material references.
constexpr size_t kRendererPrefetchDistance = 4;
constexpr size_t kMaterialListPrefetchDistance = 2;

// The renderer of a visible slot; the node lives in the renderer and was read by culling this
// frame, so its pointer is at hand.
BaseRenderer* SlotRenderer(const SceneSlot* slot)
{
    return slot != nullptr && slot->node != nullptr ? slot->node->renderer : nullptr;
}

// Reads the materials of the visible renderers, in order, and starts loading the map bucket of
// each: renderers rarely share a material, so each lookup would otherwise wait for its bucket.
void CollectObjectSources(RenderLoop& loop, const VisibleSceneSlots& slots)
{
    const InstanceIDMap& idMap = Object::GetInstanceIDMap();
    const Matrix4x4f& view = loop.viewMatrix;
    const Vector3f& p = loop.cameraPosition;
    loop.objectSources.clear();
    for (size_t n = 0; n < slots.size(); ++n)
    {
        if (n + kRendererPrefetchDistance < slots.size())
            if (const BaseRenderer* ahead = SlotRenderer(slots[n + kRendererPrefetchDistance]))
                PrefetchRendererLines(ahead);
        if (n + kMaterialListPrefetchDistance < slots.size())
            if (const BaseRenderer* ahead = SlotRenderer(slots[n + kMaterialListPrefetchDistance]))
                ahead->PrefetchMaterials();
        SceneSlot* slot = slots[n];
        BaseRenderer* const slotRenderer = SlotRenderer(slot);
        // A renderer that left the scene during the render leaves a null entry behind.
        if (slotRenderer == nullptr)
            continue;
        BaseRenderer& renderer = *slotRenderer;
        const Vector3f& c = slot->node->GetWorldAABB().m_Center;
        const float sortKey =
            loop.orthographic ? view[2] * c.x + view[6] * c.y + view[10] * c.z + view[14] : -SqrMagnitude(c - p);
        const int materialCount = renderer.GetMaterialCount();
        const int staticBatchKey = renderer.GetStaticBatchKey();
        const Mesh* mesh = DynamicBatch::MeshToPrefetch(renderer);
        for (int i = 0; i < materialCount; ++i)
        {
            const int32_t materialID = renderer.GetMaterial(i).GetInstanceID();
            idMap.Prefetch(materialID);
            loop.objectSources.push_back(RenderObjectSource{slot, &renderer, sortKey, i, staticBatchKey, materialID,
                                                            renderer.GetLightmapIndex(), nullptr, mesh});
        }
    }
}

// Starts loading the material a later source reads while the current one is added: its header
// (the class check) and the line after it (shader reference, sheet and queue). The object found
// is kept for the source: adding the sources in between destroys no object.
void PrefetchMaterial(RenderObjectSource& source)
{
    if (Object* material = InstanceIDToObject(source.materialID))
    {
        __builtin_prefetch(material);
        __builtin_prefetch(reinterpret_cast<const char*>(material) + 64);
        source.materialObject = material;
    }
}

// The source's material as its PPtr dereferences: the object found ahead, else the look-up
// (which also loads a material not loaded yet).
Vorix::Material* DereferenceMaterial(const RenderObjectSource& source)
{
    Object* object = source.materialObject != nullptr ? source.materialObject : PPtrDereference(source.materialID);
    return dynamic_pptr_cast<Vorix::Material*>(object);
}

void AddObject(RenderLoop& loop, const RenderObjectSource& source)
{
    Vorix::Material* material = DereferenceMaterial(source);
    if (material == nullptr)
        material = Vorix::Material::GetDefault();
    if (material == nullptr)
        return;
    RenderObjectData data;
    data.material = material;
    data.queue = static_cast<int16_t>(material->GetRenderQueue());
    data.subsetIndex = static_cast<int16_t>(source.renderer->GetSubsetIndex(source.materialIndex));
    data.materialIndex = source.materialIndex;
    data.lightmapIndex = source.lightmapIndex;
    data.staticBatchKey = source.staticBatchKey;
    data.sortKey = source.sortKey;
    data.materialID = material->GetInstanceID();
    data.slot = source.slot;
    data.renderer = source.renderer;
    data.shader = material->GetShader();
    data.meshToPrefetch = source.meshToPrefetch;
    (data.queue <= kOpaqueQueueLimit ? loop.opaqueObjects : loop.transparentObjects).push_back(data);
}
} // namespace

RenderListState::RenderListState() : batch(DynamicBatch::kInitialCapacity)
{
    objectLighting.reserve(256);
}

RenderLoop::RenderLoop(Camera& owner) : camera(&owner), listState(std::make_unique<RenderListState>())
{
    listState->loop = this;
    objectSources.reserve(256);
}

RenderLoop* CreateRenderLoop(Camera& camera)
{
    return new RenderLoop(camera);
}

void DeleteRenderLoop(RenderLoop* loop)
{
    delete loop;
}

void ReleaseRenderLoopTempBuffers(RenderLoop& loop)
{
    RenderLoop::ReleaseTempBuffers(loop);
}

void RenderLoop::ReleaseTempBuffers(RenderLoop& loop)
{
    RenderBufferManager* buffers = GetRenderBufferManager();
    for (int i = 0; i < loop.tempBufferCount; ++i)
    {
        if (buffers != nullptr)
            buffers->ReleaseTempBuffer(loop.tempBuffers[i]);
        loop.tempBuffers[i] = nullptr;
    }
    loop.tempBufferCount = 0;
}

void RenderLoop::PrepareForCamera(RenderLoop& loop, Camera& camera)
{
    loop.camera = &camera;
    loop.viewMatrix = camera.GetWorldToCameraMatrix();
    loop.cameraPosition = camera.GetCameraToWorldMatrix().GetPosition();
    loop.orthographic = camera.GetOrthographic();
    loop.opaqueObjects.clear();
    loop.transparentObjects.clear();
}

void DoRenderLoop(Camera& camera, RenderLoop& loop, int renderingPath, const VisibleSceneSlots& slots)
{
    RenderLoop::PrepareForCamera(loop, camera);
    CollectObjectSources(loop, slots);
    std::vector<RenderObjectSource>& sources = loop.objectSources;
    for (size_t i = 0; i < sources.size(); ++i)
    {
        if (i + kMaterialPrefetchDistance < sources.size())
            PrefetchMaterial(sources[i + kMaterialPrefetchDistance]);
        AddObject(loop, sources[i]);
    }

    loop.queueRangeStart = 0;
    loop.queueRangeEnd = RenderLoop::kOpaqueQueueEnd;
    if (renderingPath == 2)
        ErrorString("Pre-pass rendering loop should never happen on this platform!");
    else if (renderingPath == 1)
        ErrorString("Forward rendering loop should never happen on this platform!");
    else
        RenderLoop::RenderList(*loop.listState, loop, loop.opaqueObjects, true);

    camera.RenderSkybox();

    loop.queueRangeStart = RenderLoop::kOpaqueQueueEnd;
    loop.queueRangeEnd = RenderLoop::kTransparentQueueEnd;
    if (renderingPath == 0)
        RenderLoop::RenderList(*loop.listState, loop, loop.transparentObjects, false);
    else
        ErrorString("Forward rendering loop should never happen on this platform!");
}

uint32_t GetCurrentRenderOptions()
{
    const auto* quality = static_cast<QualitySettings*>(GetManagerFromContext(ManagerContext::kQualitySettings));
    return quality != nullptr && quality->GetCurrent().softVegetation ? 1u : 0u;
}

bool IsPassNeeded(uint32_t optionMask, uint32_t passOptionMask, int lightMode, bool lightmapped, bool rgbmMode)
{
    if ((optionMask & passOptionMask) != passOptionMask)
        return false;
    switch (lightMode)
    {
    case kLightModeAlways:
        return true;
    case kLightModeVertex:
        return !lightmapped;
    case kLightModeVertexLM:
        return lightmapped && !rgbmMode;
    case kLightModeVertexLMRGBM:
        return lightmapped && rgbmMode;
    default:
        return false;
    }
}

bool IsPassAllowedByOptions(int passIndex, Vorix::Material& material)
{
    const Shader* shader = material.GetShader();
    const IntShader* parsed = shader != nullptr ? shader->GetParsedForm() : nullptr;
    if (parsed == nullptr || parsed->GetSubShaders().empty())
        return false;
    const SubShader& subShader = *parsed->GetSubShaders().front();
    if (passIndex < 0 || passIndex >= static_cast<int>(subShader.GetPasses().size()))
        return false;
    const uint32_t required =
        static_cast<uint32_t>(subShader.GetPasses()[static_cast<size_t>(passIndex)]->GetLightModeAndOptions()) &
        kPassOptionMask;
    return (required & ~GetCurrentRenderOptions()) == 0;
}

void RenderLoop::RenderList(RenderListState& state, RenderLoop& loop, const RenderObjectList& objects, bool opaque)
{
    GfxDevice& device = GetGfxDevice();
    ResetTextureCombinerCache(device);
    state.loop = &loop;
    state.objects = &objects;
    state.objectLighting.clear();
    state.lightLists.clear();
    state.entries.clear();
    const uint32_t options = GetCurrentRenderOptions();
    const bool rgbm = IsRGBMLightmapMode();
    const LightmapSettings* lightmaps = GetLightmapSettingsIfExists();
    const LightManager* lightManager = GetLightManagerIfExists();

    for (size_t n = 0; n < objects.size(); ++n)
    {
        const RenderObjectData& object = objects[n];
        state.objectLighting.emplace_back();
        int lightmap = 0;
        int indirect = 0;
        GetLightmapTextures(lightmaps, object.lightmapIndex, lightmap, indirect);
        const bool lightmapped = lightmap != 0;
        const IntShader* parsed = object.shader != nullptr ? object.shader->GetParsedForm() : nullptr;
        if (parsed == nullptr)
            continue;
        const int subShaderIndex =
            parsed->GetActiveSubShaderIndex(lightmapped ? kPathVertexLightmapped : kPathVertexLit);
        if (subShaderIndex < 0 || subShaderIndex >= static_cast<int>(parsed->GetSubShaders().size()))
            continue;

        ObjectLightingData& lighting = state.objectLighting.back();
        lighting.subShaderIndex = subShaderIndex;
        lighting.lightListIndex = static_cast<int>(state.lightLists.size());
        LightManager::LightList& lights = state.lightLists.emplace_back();
        if (lightManager != nullptr)
        {
            state.lightScratch.clear();
            // The renderer's own node, which the slot names: reached without loading the slot.
            lightManager->GetLightsForRenderer(object.renderer->GetSceneNode(), lightmapped, lights,
                                               state.lightScratch);
        }

        const std::vector<Tessarine::Pass*>& passes =
            parsed->GetSubShaders()[static_cast<size_t>(subShaderIndex)]->GetPasses();
        auto needed = [&](const Tessarine::Pass* pass) {
            const int word = pass->GetLightModeAndOptions();
            return IsPassNeeded(options, static_cast<uint32_t>(word & kPassOptionMask), word >> 16, lightmapped, rgbm);
        };
        // Each pass is asked once; an object drawn in two passes or more marks all its entries,
        // which follow one another.
        const size_t firstEntry = state.entries.size();
        int first = RenderPassEntry::kFirstPass;
        for (size_t k = 0; k < passes.size(); ++k)
        {
            if (!needed(passes[k]))
                continue;
            state.entries.push_back(RenderPassEntry{static_cast<int>(n), first | static_cast<int>(k)});
            first = 0;
        }
        if (state.entries.size() - firstEntry >= 2)
            for (size_t e = firstEntry; e < state.entries.size(); ++e)
                state.entries[e].flags |= RenderPassEntry::kMultiPass;
    }

    if (opaque)
        SortOpaque(state, state.entries);
    else
        SortTransparent(state, state.entries);
    DrawEntries(state);
}

bool OpaqueEntryBefore(const RenderObjectList& objects, const RenderPassEntry& a, const RenderPassEntry& b)
{
    const RenderObjectData& A = objects[static_cast<size_t>(a.objectIndex)];
    const RenderObjectData& B = objects[static_cast<size_t>(b.objectIndex)];
    if (int c = Compare(A.queue, B.queue))
        return c < 0;
    if (a.IsFirstPass() != b.IsFirstPass())
        return a.IsFirstPass();
    if (int c = Compare(A.staticBatchKey, B.staticBatchKey))
        return c < 0;
    return CompareMaterialAndPass(A, B, a, b) < 0;
}

bool TransparentEntryBefore(const RenderObjectList& objects, const RenderPassEntry& a, const RenderPassEntry& b)
{
    const RenderObjectData& A = objects[static_cast<size_t>(a.objectIndex)];
    const RenderObjectData& B = objects[static_cast<size_t>(b.objectIndex)];
    if (int c = Compare(A.queue, B.queue))
        return c < 0;
    if (int c = Compare(A.sortKey, B.sortKey))
        return c < 0;
    if (a.IsFirstPass() != b.IsFirstPass())
        return a.IsFirstPass();
    if (int c = Compare(A.staticBatchKey, B.staticBatchKey))
        return c < 0;
    return CompareMaterialAndPass(A, B, a, b) < 0;
}

namespace
{
// Signed values as unsigned ones of the same order.
uint64_t OrderBits(int32_t value)
{
    return static_cast<uint32_t>(value) ^ 0x80000000u;
}

uint64_t OrderBits(int16_t value)
{
    return static_cast<uint16_t>(value) ^ 0x8000u;
}

// OpaqueEntryBefore's fields in its order: the queue, first passes first and the static batch
// key; the material index (compared only between objects outside static batches, which then
// share the key 0) and the material; the pass and the object.
OpaqueSortItem MakeOpaqueSortItem(const RenderObjectData& object, const RenderPassEntry& entry)
{
    OpaqueSortItem item;
    const uint64_t later = entry.IsFirstPass() ? 0 : 1;
    item.order[0] = OrderBits(object.queue) << 33 | later << 32 | OrderBits(object.staticBatchKey);
    const int32_t materialIndex = object.staticBatchKey == 0 ? object.materialIndex : 0;
    item.order[1] = OrderBits(materialIndex) << 32 | OrderBits(object.materialID);
    item.order[2] = static_cast<uint64_t>(entry.GetPassIndex()) << 32 | OrderBits(entry.objectIndex);
    item.entry = entry;
    return item;
}

bool OpaqueSortItemBefore(const OpaqueSortItem& a, const OpaqueSortItem& b)
{
    if (a.order[0] != b.order[0])
        return a.order[0] < b.order[0];
    if (a.order[1] != b.order[1])
        return a.order[1] < b.order[1];
    return a.order[2] < b.order[2];
}
} // namespace

void RenderLoop::SortOpaque(RenderListState& state, std::vector<RenderPassEntry>& entries)
{
    const RenderObjectList& objects = *state.objects;
    std::vector<OpaqueSortItem>& items = state.opaqueSortItems;
    items.clear();
    for (const RenderPassEntry& entry : entries)
        items.push_back(MakeOpaqueSortItem(objects[static_cast<size_t>(entry.objectIndex)], entry));
    // Through a lambda, so that the comparison is inlined rather than called through a pointer.
    std::sort(items.begin(), items.end(),
              [](const OpaqueSortItem& a, const OpaqueSortItem& b) { return OpaqueSortItemBefore(a, b); });
    for (size_t i = 0; i < items.size(); ++i)
        entries[i] = items[i].entry;
}

void RenderLoop::SortTransparent(const RenderListState& state, std::vector<RenderPassEntry>& entries)
{
    const RenderObjectList& objects = *state.objects;
    std::sort(entries.begin(), entries.end(), [&objects](const RenderPassEntry& a, const RenderPassEntry& b) {
        return TransparentEntryBefore(objects, a, b);
    });
}

void RenderLoop::DrawEntries(RenderListState& state)
{
    RenderLoop& loop = *state.loop;
    const RenderObjectList& objects = *state.objects;
    GfxDevice& device = GetGfxDevice();
    const RenderManager::Renderables& renderables = GetRenderManager().GetRenderables();
    auto renderable = renderables.cbegin();
    const auto renderablesEnd = renderables.cend();
    const LightmapSettings* lightmaps = GetLightmapSettingsIfExists();
    const RenderSettings* renderSettings = GetRenderSettingsIfExists();

    int queue = loop.queueRangeStart;
    device.SetViewMatrix(loop.viewMatrix);
    DrawState last;
    SetRenderLoopDrawing(true);
    int consecutive = 0;
    const VertexChannelBindings* channels = nullptr;

    const std::vector<RenderPassEntry>& entries = state.entries;
    for (size_t n = 0; n < entries.size(); ++n)
    {
        if (n + kDrawPrefetchDistance < entries.size())
            PrefetchForDraw(objects[static_cast<size_t>(entries[n + kDrawPrefetchDistance].objectIndex)]);
        if (n + kMeshBuffersPrefetchDistance < entries.size())
            DynamicBatch::PrefetchMeshBuffers(
                *objects[static_cast<size_t>(entries[n + kMeshBuffersPrefetchDistance].objectIndex)].renderer);
        const RenderPassEntry& entry = entries[n];
        const RenderObjectData& object = objects[static_cast<size_t>(entry.objectIndex)];
        const ObjectLightingData& lighting = state.objectLighting[static_cast<size_t>(entry.objectIndex)];
        SceneSlot& slot = *object.slot;
        BaseRenderer& renderer = *object.renderer;

        if (object.queue > queue)
        {
            state.batch.Flush();
            SetRenderLoopDrawing(false);
            // The next entry has another queue, so another material: it sets up its own pass.
            CallRenderablesUpTo(renderable, renderablesEnd, loop.queueRangeStart, object.queue, true);
            SetRenderLoopDrawing(true);
            consecutive = 0;
            queue = object.queue;
        }

        DrawState current;
        current.isSet = true;
        current.transformType = slot.transformType;
        current.material = object.material;
        current.shader = object.shader;
        current.subShaderIndex = lighting.subShaderIndex;
        current.passIndex = entry.GetPassIndex();
        current.lights = &state.lightLists[static_cast<size_t>(lighting.lightListIndex)];
        current.lightmapIndex = renderer.GetLightmapIndex();
        current.tilingOffset = GetRendererLightmapST(renderer, object);

        if (last.lightmapIndex != current.lightmapIndex)
            ResetTextureCombinerCache(device);
        if ((object.staticBatchKey == 0 && entry.IsMultiPass()) || !IsSameState(current, last))
        {
            state.batch.Flush();
            last = current;
            consecutive = 0;
        }
        else
            ++consecutive;

        if (renderSettings != nullptr)
            renderSettings->ApplyDeviceAmbient();

        bool setUp = consecutive == 0;
        if (renderer.ApplyPropertyBlock(object.materialIndex))
        {
            state.batch.Flush();
            last.material = nullptr;
            consecutive = 0;
            setUp = true;
        }
        if (setUp)
        {
            // Every draw loads its own object matrix, and a light placed anew loads the view
            // for itself, so setting up a pass leaves the matrix as it is.
            SetupLightmaps(lightmaps, current.lightmapIndex, current.tilingOffset, true);
            SetupLights(current.lights->count, current.lights->lights);
            channels = object.shader->SetPass(lighting.subShaderIndex, entry.GetPassIndex(),
                                              &object.material->GetProperties());
        }
        if (channels != nullptr)
            state.batch.Add(renderer, object.subsetIndex, channels, slot, slot.transformType);
    }

    state.batch.Flush();
    SetRenderLoopDrawing(false);
    device.SetViewMatrix(loop.viewMatrix);
    CallRenderablesUpTo(renderable, renderablesEnd, loop.queueRangeStart, loop.queueRangeEnd, false);
}

void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType)
{
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrix(matrix);
    device.SetNormalizationMirror(static_cast<NormalizationMode>(transformType & 6), (transformType & 8) != 0);
}

void SetupObjectMatrixForTransform(Transform& transform)
{
    Matrix4x4f matrix;
    float scale = 1.0f;
    const uint32_t type = transform.GetWorldMatrixAndUniformScale(matrix, scale);
    SetupObjectMatrix(matrix, static_cast<int>(type));
}

void GetLightmapTextures(const LightmapSettings* settings, int index, int& lightmap, int& indirectLightmap)
{
    lightmap = 0;
    indirectLightmap = 0;
    if (settings == nullptr || index < 0 || index >= settings->GetLightmapTextureIDCount())
        return;
    const LightmapSettings::TextureIDPair& pair = settings->GetLightmapTextureIDs()[index];
    lightmap = pair.lightmap;
    indirectLightmap = pair.indirectLightmap;
}

bool SetupLightmaps(const LightmapSettings* settings, int index, const Vector4f& tilingOffset, bool withMatrix)
{
    int lightmap = 0;
    int indirect = 0;
    GetLightmapTextures(settings, index, lightmap, indirect);
    const BuiltinShaderProperties& names = GetBuiltinShaderProperties();
    ShaderKeywordSet& keywords = GetGlobalShaderKeywordSet();
    if (lightmap == 0)
    {
        keywords.Enable(names.lightmapOff);
        keywords.Disable(names.lightmapOn);
        return false;
    }
    keywords.Enable(names.lightmapOn);
    keywords.Disable(names.lightmapOff);
    PropertySheet& sheet = GetGlobalPropertySheet();
    const unsigned indirectID = indirect != 0 ? static_cast<unsigned>(indirect) : GetBlackTextureID();
    sheet.GetOrCreateTexEnvEntry(names.lightmap.index).env->SetTexture(static_cast<unsigned>(lightmap), 2, nullptr);
    sheet.GetOrCreateTexEnvEntry(names.lightmapInd.index).env->SetTexture(indirectID, 2, nullptr);
    sheet.SetVector(names.lightmapST.index, tilingOffset);
    if (withMatrix)
    {
        Matrix4x4f matrix = Matrix4x4f::identity;
        matrix[0] = tilingOffset.x;
        matrix[5] = tilingOffset.y;
        matrix[12] = tilingOffset.z;
        matrix[13] = tilingOffset.w;
        sheet.SetMatrix(names.lightmapMatrix.index, matrix);
    }
    return true;
}
