// One-frame renderers of scripted mesh draws.
#include "Runtime/Camera/IntermediateRenderer.h"

#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshDrawing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/TextureCombiners.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <cstring>

// Sets up a complete scene slot and node, so the renderer can be drawn without being in the
// scene's lists. The layer is forced into 0-31 because GetLayerMask shifts by it.
IntermediateRenderer::IntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Vorix::Material> material,
                                           int layer, bool castShadows, bool receiveShadows, int subMeshIndex,
                                           const MaterialPropertyBlock* propertyBlock)
    : BaseRenderer(kRendererIntermediate), m_MeshNode(this), m_Material(material), m_Mesh(mesh),
      m_Layer(layer >= 0 && layer < 32 ? layer : 0), m_SubMeshIndex(subMeshIndex)
{
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;
    // The slot and the node point at each other inside this object, so it must stay at one address
    // for its whole life.
    m_Slot.node = &m_SceneNode;
    m_Slot.invScale = 1.0f;
    if (mesh != nullptr)
    {
        // Joining the mesh's user list is what brings the OnMeshDeleted call, which clears m_Mesh
        // before it can dangle.
        mesh->AddIntermediateUser(m_MeshNode);
        if (subMeshIndex < 0 || static_cast<size_t>(subMeshIndex) >= mesh->GetSubMeshCount())
            m_SubMeshIndex = 0;
    }
    else if (subMeshIndex < 0)
    {
        // Without a mesh there is no upper bound to check. Render draws nothing in that case.
        m_SubMeshIndex = 0;
    }
    m_Slot.worldMatrix = matrix;
    m_Slot.transformType = 1;
    // GetWorldAABB reads the mesh, the slot's matrix and the transform type, so all three must be
    // set before this call.
    GetWorldAABB(m_SceneNode.worldAABB);
    m_SceneNode.worldAABBStale = false;
    m_SceneNode.slot = &m_Slot;
    m_SceneNode.layer = m_Layer;
    // The stale flag makes this fill the slot's local bounds, which nothing has set so far.
    UpdateTransformInfo(m_Slot, SceneSlot::kBoundsStale);

    if (propertyBlock != nullptr)
    {
        m_PropertyBlockBytes = propertyBlock->GetUsedBytes();
        // Only the used bytes are copied, so the caller may change or destroy its block
        // afterwards.
        std::memcpy(m_PropertyBlock, propertyBlock->GetBuffer(), static_cast<size_t>(m_PropertyBlockBytes));
        m_HasPropertyBlock = true;
    }
}

IntermediateRenderer::~IntermediateRenderer()
{
    // Leaves the mesh's list first, so that the mesh cannot notify a deleted renderer.
    m_MeshNode.RemoveFromList();
    // Never in a node list; the base must not find a slot of the culler's to release.
    m_SceneNode.slot = nullptr;
}

// Being noexcept, a null return makes the new expression yield null without running the
// constructor, so callers must check the result.
void* IntermediateRenderer::operator new(size_t size) noexcept
{
    return GetIntermediateRendererPool().Allocate(size);
}

void IntermediateRenderer::operator delete(void* block) noexcept
{
    GetIntermediateRendererPool().Deallocate(block);
}

void IntermediateRenderer::Render(int /*subsetIndex*/, const VertexChannelBindings* channels)
{
    if (m_Mesh != nullptr && channels != nullptr)
        DrawMeshSubMesh(*channels, *m_Mesh, m_SubMeshIndex);
}

bool IntermediateRenderer::ApplyPropertyBlock(int /*materialIndex*/)
{
    if (!m_HasPropertyBlock)
        return false;
    Vorix::Material* material = m_Material.Dereference();
    if (material == nullptr)
        return false;
    MaterialPropertyBlock block;
    // Rebuilds a temporary block from the copied bytes on each call. The return value tells
    // whether properties were really applied.
    block.AppendEntry(m_PropertyBlock, m_PropertyBlockBytes);
    ApplyMaterialPropertyBlock(block, *material);
    ResetTextureCombinerCache(GetGfxDevice());
    return true;
}

void IntermediateRenderer::GetWorldPositionAndRotation(Vector3f& position, Quaternionf& rotation)
{
    position = m_Slot.worldMatrix.GetPosition();
    MatrixToQuaternion(m_Slot.worldMatrix, rotation);
}

void IntermediateRenderer::GetWorldMatrices(Matrix4x4f& world, Matrix4x4f& worldToLocal)
{
    world = m_Slot.worldMatrix;
    InvertMatrix4x4(world, worldToLocal);
}

void IntermediateRenderer::GetWorldAABB(AABB& box)
{
    AABB local;
    GetLocalAABB(local);
    TransformAABBByMatrix4x4(local, m_Slot.worldMatrix, m_Slot.transformType, box);
}

void IntermediateRenderer::GetLocalAABB(AABB& box)
{
    // Once the mesh is gone the box shrinks to a point at the local origin.
    box = m_Mesh != nullptr ? m_Mesh->GetBounds() : AABB(Vector3f::zero, Vector3f::zero);
}

void IntermediateRenderer::UpdateTransformInfo(SceneSlot& slot, uint32_t flags)
{
    slot.willRender = 0;
    // The matrix was given once and stays.
    if ((flags & SceneSlot::kBoundsStale) != 0)
        GetLocalAABB(slot.bounds);
}

// Initialises the pool again only when its blocks are too small, and keeps the chunk size.
void PrepareIntermediateRendererPool()
{
    MemoryPool& pool = GetIntermediateRendererPool();
    if (pool.GetBlockSize() < sizeof(IntermediateRenderer))
        pool.Init(sizeof(IntermediateRenderer), pool.GetChunkSize());
}

// Takes ownership. With neither a camera list nor a scene the renderer is deleted at once, so the
// caller must not use the reference after this call.
void AddIntermediateRenderer(IntermediateRenderer& renderer, IntermediateRendererList* cameraList)
{
    if (cameraList != nullptr)
    {
        cameraList->push_back(&renderer);
        return;
    }
    if (Vorix::Scene* scene = GetScenePtr())
        scene->GetIntermediateRenderers().push_back(&renderer);
    else
        delete &renderer;
}

// With five renderers and firstIndex 3, the last two are deleted and three stay. A firstIndex at
// or past the end changes nothing, and the resize drops the pointers that now dangle.
void DeleteIntermediateRenderers(IntermediateRendererList& list, size_t firstIndex)
{
    for (size_t i = firstIndex; i < list.size(); ++i)
        delete list[i];
    if (firstIndex < list.size())
        list.resize(firstIndex);
}
