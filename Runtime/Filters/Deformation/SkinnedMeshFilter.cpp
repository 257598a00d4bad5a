// The skinned mesh renderer: the skin list, skin jobs built from the bones and the mesh's bind
// pose, the skinned pose's bounds and drawing from the renderer's own vertex buffer.
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/Filters/Deformation/SkinMesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <string>

namespace
{
// The device's vertex buffers never hold tangents, so they are never skinned into one.
constexpr uint32_t kSkinnableChannels = kShaderChannelsAll & ~kShaderChannelsTangent;
// What a bounds query skins: position, normal and uv.
constexpr uint32_t kBoundsChannels = kShaderChannelsVertex | kShaderChannelsNormal | kShaderChannelsTexCoord0;

ListHead<SkinnedMeshRenderer>& GetSkinList()
{
    static ListHead<SkinnedMeshRenderer> list;
    return list;
}

SkinnedMeshRenderer& Receiver(Object* receiver)
{
    return *static_cast<SkinnedMeshRenderer*>(receiver);
}

void BecameVisibleHandler(Object* receiver, int32_t, MessageData*)
{
    Receiver(receiver).BecameVisibleMessage();
}

void BecameInvisibleHandler(Object* receiver, int32_t, MessageData*)
{
    Receiver(receiver).BecameInvisibleMessage();
}

void DidModifyMeshHandler(Object* receiver, int32_t, MessageData*)
{
    Receiver(receiver).DidModifyMesh();
}

void DidModifyMeshDeleteHandler(Object* receiver, int32_t, MessageData*)
{
    Receiver(receiver).DidDeleteMesh();
}

// Bones per vertex that a kernel exists for: 1, 2, and 4 for anything else.
int ToSupportedQuality(int quality)
{
    return quality == 1 || quality == 2 ? quality : 4;
}
} // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer(BaseAllocator* allocator, ObjectCreationMode mode)
    : Renderer(allocator, mode, kRendererSkinnedMesh), m_MeshUserNode(this), m_SkinNode(this)
{
    EnsureVertexBuffer();
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    if (m_VBO != nullptr && IsGfxDevice())
        GetGfxDevice().DeleteVBO(std::move(m_VBO));
    m_MeshUserNode.RemoveFromList();
    m_SkinNode.RemoveFromList();
}

void SkinnedMeshRenderer::InitializeClass()
{
    const EngineMessages& messages = GetEngineMessages();
    GameObject::RegisterMessageHandler(ClassID::SkinnedMeshRenderer, messages.becameVisible, &BecameVisibleHandler, 0);
    GameObject::RegisterMessageHandler(ClassID::SkinnedMeshRenderer, messages.becameInvisible, &BecameInvisibleHandler,
                                       0);
    GameObject::RegisterMessageHandler(ClassID::SkinnedMeshRenderer, messages.didModifyMesh, &DidModifyMeshHandler, 0);
    GameObject::RegisterMessageHandler(ClassID::SkinnedMeshRenderer, messages.didModifyMeshDelete,
                                       &DidModifyMeshDeleteHandler, 0);
}

bool SkinnedMeshRenderer::EnsureVertexBuffer()
{
    if (m_VBO == nullptr && IsGfxDevice())
    {
        m_VBO = GetGfxDevice().CreateVBO();
        if (m_VBO != nullptr)
            m_VBO->SetKind(kVBOClientMemory);
    }
    return m_VBO != nullptr;
}

void SkinnedMeshRenderer::PostLoadAwake(AwakeFromLoadMode mode)
{
    Renderer::PostLoadAwake(mode);
    UpdateCachedMesh();
    UpdateSkinListMembership(IsActive());
}

void SkinnedMeshRenderer::Reset()
{
    Renderer::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
}

void SkinnedMeshRenderer::Deactivate(DeactivateOperation operation)
{
    Renderer::Deactivate(operation);
    m_SkinNode.RemoveFromList();
}

void SkinnedMeshRenderer::SetQuality(int quality)
{
    m_Quality = quality;
    SetDirty();
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    m_UpdateWhenOffscreen = update;
    UpdateSkinListMembership(IsActive());
    SetDirty();
}

void SkinnedMeshRenderer::SetMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
    SetDirty();
}

void SkinnedMeshRenderer::BecameVisibleMessage()
{
    m_Visible = true;
    if (m_UpdateWhenOffscreen)
        return;
    UpdateSkinListMembership(IsActive());
    m_SkinBeforeDraw = true;
}

void SkinnedMeshRenderer::BecameInvisibleMessage()
{
    m_Visible = false;
    if (!m_UpdateWhenOffscreen)
        UpdateSkinListMembership(IsActive());
}

void SkinnedMeshRenderer::UpdateSkinListMembership(bool active)
{
    const bool belongs = active && GetEnabled() && (m_UpdateWhenOffscreen || m_Visible || m_Dirty);
    if (belongs == m_SkinNode.IsInList())
        return;
    if (belongs)
        GetSkinList().PushBack(m_SkinNode);
    else
        m_SkinNode.RemoveFromList();
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Dereference();
    if (mesh == m_CachedMesh)
        return;
    m_CachedMesh = mesh;
    m_MeshModified = true;
    m_Dirty = true;
    m_MeshUserNode.RemoveFromList();
    if (mesh != nullptr)
        mesh->AddUser(m_MeshUserNode);
    // A mesh given by code has its bounds at once; a loaded one on the first skin pass.
    if (!IsPersistent())
        EnsureBounds();
}

int SkinnedMeshRenderer::GetSkinQuality() const
{
    if (m_Quality != 0)
        return ToSupportedQuality(m_Quality);
    return ToSupportedQuality(GetQualitySettings().GetCurrent().blendWeights);
}

void SkinnedMeshRenderer::SkinAllVisibleMeshes()
{
    ListHead<SkinnedMeshRenderer>& list = GetSkinList();
    auto it = list.begin();
    while (it != list.end())
    {
        SkinnedMeshRenderer* renderer = it->GetData();
        // Skinning may unlink the renderer.
        ++it;
        renderer->SkinMesh(renderer->m_SkinnedChannels);
    }
}

bool SkinnedMeshRenderer::RebuildSourceCopy(Mesh& mesh, uint32_t channels)
{
    m_MeshModified = false;
    m_SkinnedChannels = channels;
    m_MissingChannels = 0;
    mesh.UploadToVBO(channels, m_MissingChannels, *m_VBO);
    VertexStreamLayout streams;
    uint32_t missing = 0;
    mesh.BuildVertexStreams(streams, channels, missing);
    const size_t bytes = ComputeVertexDataSize(streams);
    if (bytes > m_SourceCapacity)
    {
        void* grown = std::realloc(m_SourceData.get(), bytes);
        if (grown == nullptr)
        {
            ErrorString("Could not allocate " + std::to_string(bytes) + " bytes for the skinned mesh's bind pose");
            return false;
        }
        (void)m_SourceData.release();
        m_SourceData.reset(static_cast<uint8_t*>(grown));
        m_SourceCapacity = bytes;
    }
    m_SourceStride = bytes != 0 ? BuildVertexBufferData(streams, m_SourceData.get()) : 0;
    return true;
}

bool SkinnedMeshRenderer::FillBoneMatrices(SkinJob& job) const
{
    job.boneMatrices.resize(m_Bones.size());
    bool anyResolved = false;
    for (size_t i = 0; i < m_Bones.size(); ++i)
    {
        Transform* bone = m_Bones[i].Dereference();
        if (bone != nullptr)
        {
            job.boneMatrices[i] = bone->GetLocalToWorldMatrix();
            anyResolved = true;
        }
        else
        {
            job.boneMatrices[i].SetIdentity();
        }
    }
    return anyResolved;
}

bool SkinnedMeshRenderer::FillDestination(Mesh& mesh, bool rebuilt, SkinJob& job)
{
    SkinMeshInfo& info = job.info;
    const uint32_t writable = m_SkinnedChannels & ~m_MissingChannels;
    if (writable == 0)
    {
        job.positionsOnly.resize(mesh.GetVertexCount());
        info.source = mesh.GetVertices().data();
        info.destination = job.positionsOnly.data();
        info.sourceStride = info.destinationStride = static_cast<int32_t>(sizeof(Vector3f));
        return true;
    }
    VertexStreamLayout mapped;
    if (m_VBO == nullptr || m_SourceStride == 0 || !m_VBO->MapStreams(mapped))
        return false;
    job.mapped = true;
    if (mapped.channels[kShaderChannelVertex] == nullptr || mapped.strides[kShaderChannelVertex] != m_SourceStride)
        return false;
    info.source = m_SourceData.get();
    info.destination = mapped.channels[kShaderChannelVertex];
    info.sourceStride = info.destinationStride = m_SourceStride;
    info.destinationIsVBO = true;
    info.normalOffset = GetVertexChannelSize(kShaderChannelVertex);
    const bool meshHasNormals = !mesh.GetNormals().empty();
    info.skinNormals = (writable & kShaderChannelsNormal) != 0 && meshHasNormals && (m_SkinNormals || rebuilt);
    info.skinTangents = false;
    info.copyOffset =
        info.skinNormals ? info.normalOffset + GetVertexChannelSize(kShaderChannelNormal) : info.normalOffset;
    info.copyBytes = m_SourceStride - info.copyOffset;
    return true;
}

bool SkinnedMeshRenderer::CalculateSkinningMatrices(uint32_t requestedChannels, SkinJob& job)
{
    m_SkinBeforeDraw = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetBoneWeights().empty())
        return false;

    const uint32_t merged = (requestedChannels | m_SkinnedChannels) & kSkinnableChannels;
    bool rebuilt = false;
    if (merged != 0 && EnsureVertexBuffer() && (m_MeshModified || merged != m_SkinnedChannels || m_VBO->IsBufferLost()))
    {
        if (!RebuildSourceCopy(*mesh, merged))
            return false;
        rebuilt = true;
    }

    if (!FillBoneMatrices(job))
        return false;

    SkinMeshInfo& info = job.info;
    info.bonesPerVertex = GetSkinQuality();
    info.rootMatrix = GetGameObject().QueryComponent<Transform>()->GetWorldToLocalMatrixNoScale();
    const std::vector<Matrix4x4f>& bindPoses = mesh->GetBindposes();
    info.bindPoses = bindPoses.empty() ? nullptr : bindPoses.data();
    if (bindPoses.size() != m_Bones.size())
    {
        ErrorString("Number of bind poses doesn't match number of bones in skinned mesh.", GetInstanceID());
        return false;
    }
    info.boneMatrices = job.boneMatrices.data();
    info.boneCount = static_cast<int32_t>(m_Bones.size());

    if (!FillDestination(*mesh, rebuilt, job))
        return false;

    info.influences = mesh->GetSkinInfluences(info.bonesPerVertex);
    info.vertexCount = static_cast<int32_t>(mesh->GetVertexCount());
    info.owner = this;
    if (m_Dirty || m_UpdateWhenOffscreen)
    {
        info.boundsOutput = &m_AABB;
        job.bounds = true;
        m_Dirty = false;
        UpdateSkinListMembership(IsActive());
    }
    return true;
}

void SkinnedMeshRenderer::SkinMesh(uint32_t requestedChannels)
{
    SkinJob job;
    if (!CalculateSkinningMatrices(requestedChannels, job))
    {
        if (job.mapped)
            m_VBO->UnmapStreams();
        m_AABB = AABB::zero;
        return;
    }
    ::SkinMesh(job.info);
    FinishSkin(job);
}

void SkinnedMeshRenderer::FinishSkin(SkinJob& job)
{
    if (job.mapped)
        m_VBO->UnmapStreams();
    if (job.bounds)
        BoundsChanged();
}

void SkinnedMeshRenderer::EnsureBounds()
{
    if (!m_Dirty)
        return;
    const uint32_t available = m_CachedMesh != nullptr ? m_CachedMesh->GetAvailableChannels() : 0;
    SkinMesh(available & kBoundsChannels);
}

void SkinnedMeshRenderer::GetLocalAABB(AABB& box)
{
    EnsureBounds();
    box = m_AABB;
}

void SkinnedMeshRenderer::GetWorldAABB(AABB& box)
{
    EnsureBounds();
    Vector3f position;
    Quaternionf rotation;
    GetGameObject().QueryComponent<Transform>()->GetPositionAndRotation(position, rotation);
    TransformAABBByRotationTranslation(m_AABB, rotation, position, box);
}

void SkinnedMeshRenderer::UpdateTransformInfo(SceneSlot& slot, uint32_t flags)
{
    uint32_t supported = 0;
    if (GameObject* gameObject = GetGameObjectPtr())
    {
        supported = gameObject->GetSupportedMessages();
        if (supported == GameObject::kSupportedMessagesUnknown)
            supported = gameObject->UpdateSupportedMessages();
    }
    slot.willRender = (supported & kSupportsWillRenderObject) != 0 ? 1 : 0;
    Transform& transform = *GetGameObject().QueryComponent<Transform>();
    if ((flags & SceneSlot::kMatrixStale) != 0)
    {
        // The skinned pose is already in the renderer's unscaled frame.
        Vector3f position;
        Quaternionf rotation;
        transform.GetPositionAndRotation(position, rotation);
        slot.worldMatrix.SetTRMatrix(position, rotation);
        slot.invScale = 1.0f;
        uint32_t type = transform.GetLocalToWorldMatrixType() & Transform::ScaleMirrored;
        if (GetSkinQuality() != 1)
            type |= Transform::ScaleNonUniform;
        slot.transformType = static_cast<uint16_t>(type);
    }
    if ((flags & SceneSlot::kBoundsStale) != 0)
    {
        EnsureBounds();
        slot.bounds = m_AABB;
    }
}

void SkinnedMeshRenderer::Render(int subsetIndex, const VertexChannelBindings* channels)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || channels == nullptr)
        return;
    const uint32_t needed = channels->sourceMask & kSkinnableChannels;
    if ((needed & ~m_SkinnedChannels) != 0 || m_MeshModified || m_SkinBeforeDraw)
        SkinMesh(needed);
    if (m_VBO == nullptr || mesh->GetSubMeshCount() == 0)
        return;
    const size_t last = mesh->GetSubMeshCount() - 1;
    const size_t index = subsetIndex < 0 ? 0 : std::min(static_cast<size_t>(subsetIndex), last);
    const SubMesh& submesh = mesh->GetSubMesh(index);
    m_VBO->DrawVBO(*channels, submesh.firstByte, submesh.indexCount, submesh.isTriStrip != 0, submesh.triangleCount,
                   submesh.firstVertex, submesh.vertexCount, m_MissingChannels);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)
