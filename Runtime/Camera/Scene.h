// The level's registry of everything that can be culled: renderer nodes in a static list
// (renderers of the baked visibility data) and a dynamic list, the one-frame renderers shared
// by all cameras, and the visibility cells decoded from "m_PVSData".
#pragma once

#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/PVSRuntime.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Camera/SceneNodeList.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <memory>
#include <vector>

class Renderer;
struct Plane;

namespace Vorix
{
class Scene : public LevelGameManager
{
    VORIX_OBJECT_CLASS(Scene, LevelGameManager)

public:
    // Called for every node that passes a cull; kind is a Culler::NodeKind.
    using CullCallback = void (*)(void* userData, SceneNode& node, const Plane* planes, int frameCount, int kind);
    static constexpr int kLayerCount = 32;

    Scene(BaseAllocator* allocator, ObjectCreationMode mode);
    // Clears the shared one-frame renderers and the visibility cells and detaches every node.
    ~Scene() override;

    // Decodes the visibility data; the static assignment follows at the next cull.
    void PostLoadAwake(AwakeFromLoadMode mode) override;

    // Fills the node from the renderer and links it at the end of the dynamic list.
    void AddRenderer(BaseRenderer& renderer);
    // Releases the node's slot without BecameInvisible and unlinks the node.
    void RemoveRenderer(BaseRenderer& renderer);
    // The part of RemoveRenderer that needs no scene: slot released quietly, node unlinked.
    static void DetachNode(SceneNode& node);
    // Re-reads the world bounds; a visible node's slot refreshes matrix and bounds at the next cull.
    void MarkRendererBoundsDirty(SceneNode& node);
    // The same, reading the world bounds only when they are next asked for.
    void MarkRendererBoundsStale(SceneNode& node);
    // Re-reads the layer.
    void RefreshRendererNode(SceneNode& node);

    // One camera's walk. planes: left, right, bottom, top, near, far; plane 5's distance term
    // is replaced per node by the node layer's entry of layerFarDistances and restored after.
    // cameraIntermediates may be null.
    void Cull(const Vector3f& cameraPosition, CullCallback callback, void* userData, Plane* planes,
              uint32_t cullingMask, const float layerFarDistances[kLayerCount],
              const IntermediateRendererList* cameraIntermediates, bool useVisibilityCells, int frameCount);
    // Start of frame: releases the slot of every node that no cull stamped with frameCount.
    void UpdateNodesForFrame(int frameCount);
    // Deletes the one-frame renderers shared by all cameras.
    void ClearIntermediateRenderers();
    IntermediateRendererList& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    // Releases every node's slot (BecameInvisible unless marked otherwise).
    void ReleaseAllSlots();

    // Frees the visibility cells and moves every static node back to the dynamic list.
    void ClearVisibilityCells();
    // Moves the renderers named by "m_PVSObjectsArray" that are in the scene to the static list.
    void AssignStaticRenderers();

    const std::vector<uint8_t>& GetPVSData() const { return m_PVSData; }
    void SetPVSData(const std::vector<uint8_t>& data) { m_PVSData = data; }
    const std::vector<PPtr<Renderer>>& GetPVSObjectsArray() const { return m_PVSObjectsArray; }
    void SetPVSObjectsArray(const std::vector<PPtr<Renderer>>& renderers) { m_PVSObjectsArray = renderers; }
    // Null without usable visibility data.
    const PVSRuntime* GetPVSRuntime() const { return m_PVSRuntime.get(); }

    SceneNodeList& GetDynamicNodes() { return m_DynamicNodes; }
    SceneNodeList& GetStaticNodes() { return m_StaticNodeList; }
    int GetCullDepth() const { return m_CullDepth; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    struct CullContext;
    void WalkList(SceneNodeList& list, const CullContext& context);
    void WalkCells(int cell, const CullContext& context);
    void WalkIntermediates(const IntermediateRendererList& renderers, const CullContext& context);
    // The mask, far-plane and frustum tests shared by every walk.
    static bool PassesLayerAndFrustum(const SceneNode& node, const CullContext& context);
    // The far-plane and frustum tests, for a node whose layer is in the mask.
    static bool PassesFrustum(const SceneNode& node, const CullContext& context);
    // Releases, in both lists, the slots that the predicate selects.
    template <class Predicate> void ReleaseSlotsWhere(Predicate predicate);

    IntermediateRendererList m_IntermediateRenderers;
    // Indexed by visibility-data object index; null where the renderer is missing.
    std::vector<SceneNode*> m_StaticNodes;
    std::vector<PPtr<Renderer>> m_PVSObjectsArray;
    SceneNodeList m_DynamicNodes;
    SceneNodeList m_StaticNodeList;
    std::vector<uint8_t> m_PVSData;
    std::unique_ptr<PVSRuntime> m_PVSRuntime;
    int m_CullDepth = 0;
    bool m_StaticAssignmentPending = false;
};

template <class TransferFunction> inline void Scene::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_PVSData, "m_PVSData");
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
}
} // namespace Vorix

// The loaded level's scene (manager-context slot 17); GetScenePtr gives null when there is none.
Vorix::Scene& GetScene();
Vorix::Scene* GetScenePtr();
