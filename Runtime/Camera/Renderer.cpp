// The renderer component base: scene membership through the pending list, placement and
// bounds from the transform, materials and subsets, and the visibility messages.
#include "Runtime/Camera/Renderer.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationRendererHooks.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/HideFlags.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Camera/RendererAnimationHooks.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/Filters/Mesh/ObjectBounds.h"

namespace
{
// Hide flags of the engine's internal run-time objects.
constexpr int kInternalHideFlags = kHideAndDontSave;

// Renderers waiting for their scene node to be brought up to date. SetPendingSceneUpdate links and
// unlinks them, and UpdateDirtyRenderers empties the list. The links are members of the renderers,
// so queuing allocates nothing, but a renderer has to unlink itself before it dies.
ListHead<Renderer>& GetPendingRenderers()
{
    static ListHead<Renderer> pending;
    return pending;
}

// Holds an ID and not a pointer, so that a root destroyed in the meantime can be noticed and
// replaced.
int32_t& DefaultStaticBatchRootID()
{
    static int32_t instanceID = 0;
    return instanceID;
}

void TransformChangedHandler(Object* receiver, int32_t /*messageID*/, MessageData* /*data*/)
{
    static_cast<Renderer*>(receiver)->TransformChanged();
}

void LayersChangedHandler(Object* receiver, int32_t /*messageID*/, MessageData* /*data*/)
{
    static_cast<Renderer*>(receiver)->LayersChanged();
}

// Only a renderer that draws gives the object its bounds.
Renderer* DrawingRenderer(GameObject& gameObject)
{
    Renderer* renderer = gameObject.QueryComponent<Renderer>();
    return renderer != nullptr && renderer->GetEnabled() && renderer->IsActive() ? renderer : nullptr;
}

// The box is written only when the result is true; a missing, disabled or inactive renderer leaves
// it as it was.
bool RendererWorldBounds(GameObject& gameObject, AABB& box)
{
    Renderer* renderer = DrawingRenderer(gameObject);
    if (renderer != nullptr)
        renderer->GetWorldAABB(box);
    return renderer != nullptr;
}

bool RendererLocalBounds(GameObject& gameObject, AABB& box)
{
    Renderer* renderer = DrawingRenderer(gameObject);
    if (renderer != nullptr)
        renderer->GetLocalAABB(box);
    return renderer != nullptr;
}
} // namespace

Renderer::Renderer(BaseAllocator* allocator, ObjectCreationMode mode, RendererType type)
    : Component(allocator, mode), BaseRenderer(type), m_PendingLink(this)
{
}

// Cuts each tie by which something else could still reach this object: the culling animation, the
// pending list and the scene slot.
Renderer::~Renderer()
{
    if (m_CullingAnimation != nullptr)
        m_CullingAnimation->RemoveCullingRenderer(*this);
    m_PendingLink.RemoveFromList();
    // Removal from the scene normally came earlier through Deactivate; a renderer that skipped
    // it must not leave its slot in a camera's list.
    Vorix::Scene::DetachNode(m_SceneNode);
}

// Connects the class to the rest of the engine: transform and layer messages are routed to the
// handlers above, and the animation and object-bounds hooks are filled so that their callers can
// reach renderers through function pointers.
void Renderer::InitializeClass()
{
    const EngineMessages& messages = GetEngineMessages();
    GameObject::RegisterMessageHandler(ClassID::Renderer, messages.transformChanged, &TransformChangedHandler,
                                       IntParameter);
    GameObject::RegisterMessageHandler(ClassID::Renderer, messages.layersChanged, &LayersChangedHandler, 0);
    InstallAnimationRendererHooks(GetRendererAnimationHooks());
    ObjectBoundsHooks& bounds = GetObjectBoundsHooks();
    bounds.getRendererWorldBounds = &RendererWorldBounds;
    bounds.getRendererLocalBounds = &RendererLocalBounds;
}

// Does nothing while the root still exists, so it can be called before every use. After the root
// has been destroyed the lookup fails and a new one is produced under a new ID.
void Renderer::CreateDefaultStaticBatchRoot()
{
    if (InstanceIDToObject(DefaultStaticBatchRootID()) != nullptr)
        return;
    auto* root = static_cast<Transform*>(Object::Produce(ClassID::Transform, 0, nullptr, kCreateObjectDefault));
    // An object made through Produce is given its default values by hand here, before anything
    // reads its matrix.
    root->Reset();
    root->SetHideFlags(kInternalHideFlags);
    DefaultStaticBatchRootID() = root->GetInstanceID();
}

Transform& Renderer::GetDefaultStaticBatchRoot()
{
    CreateDefaultStaticBatchRoot();
    return *static_cast<Transform*>(InstanceIDToObject(DefaultStaticBatchRootID()));
}

Renderer* Renderer::FromBaseRenderer(BaseRenderer* renderer)
{
    return dynamic_cast<Renderer*>(renderer);
}

void Renderer::PostLoadAwake(AwakeFromLoadMode mode)
{
    Component::PostLoadAwake(mode);
    // Awakes other than a load from disk re-test scene membership at once, which can take the
    // renderer out of the scene. In both cases the call below then queues an active renderer, and
    // UpdateSceneNode settles whether it belongs in the scene.
    if ((mode & kAwakeLoadedFromDisk) == 0)
        SetVisible(m_Visible);
    SetPendingSceneUpdate(IsActive());
}

void Renderer::SupportedMessagesChanged(uint32_t mask)
{
    // Only the copy in the slot needs refreshing. Without a slot there is nothing to correct,
    // since UpdateTransformInfo works the flag out again when it fills one.
    if (m_SceneNode.slot != nullptr)
        m_SceneNode.slot->willRender = (mask & kSupportsWillRenderObject) != 0 ? 1 : 0;
}

// Leaves both the scene and the pending list, so that the next UpdateDirtyRenderers does not visit
// a renderer that has been switched off.
void Renderer::Deactivate(DeactivateOperation operation)
{
    Component::Deactivate(operation);
    RemoveFromScene();
    SetPendingSceneUpdate(false);
    // A deactivated renderer may be on its way out with its game object: find it again later.
    m_OwnTransform = nullptr;
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    SetDirty();
    // Passing the unchanged visible flag only repeats the membership test, now with the new
    // enabled state.
    SetVisible(m_Visible);
}

// Compares where the renderer should be with where it is and acts only on a difference. Entering
// the scene is put off to the next UpdateDirtyRenderers, while leaving happens at once and also
// withdraws a waiting update.
void Renderer::SetVisible(bool visible)
{
    m_Visible = visible;
    const bool shouldBeInScene = IsActiveAndVisible();
    const bool isInScene = m_SceneNode.IsInScene();
    if (shouldBeInScene == isInScene)
        return;
    if (shouldBeInScene)
    {
        SetPendingSceneUpdate(true);
        return;
    }
    RemoveFromScene();
    SetPendingSceneUpdate(false);
    // The animation may have been running only because of this renderer, so it is asked to look at
    // its visibility again.
    if (m_CullingAnimation != nullptr)
        m_CullingAnimation->UpdateVisibility();
}

void Renderer::SetPendingSceneUpdate(bool pending)
{
    // A link can be in the list only once; asking for the state it already has changes nothing.
    if (pending == m_PendingLink.IsInList())
        return;
    if (pending)
    {
        ListHead<Renderer>& list = GetPendingRenderers();
        // New links go to the front and are also taken from the front, so the renderer queued last
        // is updated first.
        list.InsertBefore(list.begin(), m_PendingLink);
    }
    else
    {
        m_PendingLink.RemoveFromList();
    }
}

void UpdateDirtyRenderers()
{
    ListHead<Renderer>& list = GetPendingRenderers();
    // Always the front: a renderer's update may unlink others or queue new ones.
    while (ListNode<Renderer>* link = list.Front())
    {
        // Unlinked before its update, so that the update can queue the same renderer again. The
        // loop runs until the list is empty, so an update must not requeue itself every time.
        link->RemoveFromList();
        link->GetData()->UpdateSceneNode();
    }
}

// Brings the scene in line with the renderer in one of three ways: it takes out one that should
// not be there, passes on the changes noted for one that is already in, or adds one that is
// missing.
void Renderer::UpdateSceneNode()
{
    Vorix::Scene* scene = GetScenePtr();
    if (!IsActiveAndVisible() || scene == nullptr)
    {
        RemoveFromScene();
    }
    else if (m_SceneNode.IsInScene())
    {
        if (m_BoundsPending)
            scene->MarkRendererBoundsDirty(m_SceneNode);
        if (m_LayerPending)
            scene->RefreshRendererNode(m_SceneNode);
    }
    else
    {
        scene->AddRenderer(*this);
    }
    // Cleared on all three paths, so a change noted while the renderer was out of the scene is not
    // applied a second time later.
    m_BoundsPending = false;
    m_LayerPending = false;
}

// Applies one kind of scene update straight away if the node is in a scene, and otherwise sets the
// given flag so that UpdateSceneNode can deal with it. On success the flag is cleared, which also
// drops an older request of the same kind.
void Renderer::UpdateSceneNodeNow(void (Vorix::Scene::*update)(SceneNode&), bool& pending)
{
    Vorix::Scene* scene = GetScenePtr();
    pending = !m_SceneNode.IsInScene() || scene == nullptr;
    if (!pending)
        (scene->*update)(m_SceneNode);
}

void Renderer::BoundsChanged()
{
    UpdateSceneNodeNow(&Vorix::Scene::MarkRendererBoundsDirty, m_BoundsPending);
}

// A renderer that is inactive or not visible only notes the change; the scene is not touched for
// it.
void Renderer::TransformChanged()
{
    if (IsActiveAndVisible())
        BoundsChanged();
    else
        m_BoundsPending = true;
}

// Differs from TransformChanged only in the scene call: the bounds are marked stale instead of
// dirty. ReadBoundsLeftForLater is what reads such bounds before something they depend on changes.
void Renderer::TransformChangedReadingBoundsLater()
{
    if (IsActiveAndVisible())
        UpdateSceneNodeNow(&Vorix::Scene::MarkRendererBoundsStale, m_BoundsPending);
    else
        m_BoundsPending = true;
}

void Renderer::LayersChanged()
{
    if (IsActiveAndVisible())
        UpdateSceneNodeNow(&Vorix::Scene::RefreshRendererNode, m_LayerPending);
    else
        m_LayerPending = true;
}

void Renderer::BecameVisible()
{
    // The animation is told before the message goes out, so handlers of the message find it
    // already marked visible. BecameInvisible goes the other way round: message first, then the
    // animation.
    if (m_CullingAnimation != nullptr)
        m_CullingAnimation->SetVisible(true);
    MessageData data;
    SendNativeMessage(GetEngineMessages().becameVisible, &data);
}

void Renderer::BecameInvisible()
{
    MessageData data;
    SendNativeMessage(GetEngineMessages().becameInvisible, &data);
    if (m_CullingAnimation != nullptr)
        m_CullingAnimation->UpdateVisibility();
}

int Renderer::GetLayer()
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<int>(gameObject->GetLayer()) : 0;
}

// Maps a material to the mesh subset it draws. With a table of {3, 4}, material 1 gives 4, while
// material 2 lies outside the table and gives 2. An empty table therefore maps each material to
// the subset of the same number.
int Renderer::GetSubsetIndex(int materialIndex)
{
    if (materialIndex < 0 || static_cast<size_t>(materialIndex) >= m_SubsetIndices.size())
        return materialIndex;
    return static_cast<int>(m_SubsetIndices[static_cast<size_t>(materialIndex)]);
}

// An empty subset table means the renderer is not part of a static batch and is placed by its own
// transform. Otherwise the batch root places it, or the shared default root when the reference
// does not resolve. Placement, matrices and bounds all go through here, so filling or emptying the
// table changes the space they are measured in.
Transform& Renderer::GetStaticBatchTransform()
{
    if (m_SubsetIndices.empty())
    {
        // The lookup is kept until Deactivate clears it. The game object must have a transform, as
        // the result is dereferenced without a test.
        if (m_OwnTransform == nullptr)
            m_OwnTransform = GetGameObject().QueryComponent<Transform>();
        return *m_OwnTransform;
    }
    if (Transform* root = m_StaticBatchRoot.Dereference())
        return *root;
    return GetDefaultStaticBatchRoot();
}

void Renderer::GetWorldPositionAndRotation(Vector3f& position, Quaternionf& rotation)
{
    GetStaticBatchTransform().GetPositionAndRotation(position, rotation);
}

void Renderer::GetWorldMatrix(Matrix4x4f& world)
{
    // The slot holds the matrix while the renderer is visible; otherwise it is computed the
    // same way the slot's was.
    if (m_SceneNode.slot != nullptr)
    {
        world = m_SceneNode.slot->worldMatrix;
        return;
    }
    float scale = 1.0f;
    GetStaticBatchTransform().GetWorldMatrixAndUniformScale(world, scale);
}

void Renderer::GetWorldMatrices(Matrix4x4f& world, Matrix4x4f& worldToLocalRigid)
{
    Vector3f position;
    Quaternionf rotation;
    GetWorldPositionAndRotation(position, rotation);
    // Built from position and rotation alone, so scale is left out and this is not the inverse of
    // the world matrix when the transform is scaled.
    worldToLocalRigid.SetTRInverse(position, rotation);
    GetWorldMatrix(world);
}

// To be called before a change to what the bounds are computed from, while the old data can still
// be read. It does nothing unless the node's bounds are stale.
void Renderer::ReadBoundsLeftForLater()
{
    if (!m_SceneNode.worldAABBStale)
        return;
    // A game object takes its transform down before its other components: a renderer that
    // hears of its mesh going away then has nothing to read its bounds from, nor anyone left
    // to ask for them.
    const GameObject* owner = GetGameObjectPtr();
    if (m_SubsetIndices.empty() && (owner == nullptr || owner->QueryComponent<Transform>() == nullptr))
    {
        // The mark is dropped so that nobody tries later to read bounds through a transform that
        // is gone. A batched renderer does not come here, because it is placed by a batch root and
        // not by its own transform.
        m_SceneNode.worldAABBStale = false;
        return;
    }
    m_SceneNode.ReadWorldAABB();
}

// Carries the local bounds through the full matrix, scale included. The bounds in the slot differ:
// they stay local and have at most a non-uniform scale applied.
void Renderer::GetWorldAABB(AABB& box)
{
    Transform& transform = GetStaticBatchTransform();
    const Matrix4x4f& world = transform.GetLocalToWorldMatrix();
    const uint32_t type = transform.GetLocalToWorldMatrixType();
    AABB local;
    GetLocalAABB(local);
    TransformAABBByMatrix4x4(local, world, type, box);
}

// Refreshes the slot's cached data. The message flag is renewed on each call, whereas the matrix
// and the bounds are recomputed only when their bits are set in flags.
void Renderer::UpdateTransformInfo(SceneSlot& slot, uint32_t flags)
{
    uint32_t supported = 0;
    if (GameObject* gameObject = GetGameObjectPtr())
    {
        // The message mask is worked out lazily, so an unknown mask has to be computed before its
        // bits can be tested.
        supported = gameObject->GetSupportedMessages();
        if (supported == GameObject::kSupportedMessagesUnknown)
            supported = gameObject->UpdateSupportedMessages();
    }
    slot.willRender = (supported & kSupportsWillRenderObject) != 0 ? 1 : 0;
    Transform& transform = GetStaticBatchTransform();
    if ((flags & SceneSlot::kMatrixStale) != 0)
    {
        float scale = 1.0f;
        const uint32_t type = transform.GetWorldMatrixAndUniformScale(slot.worldMatrix, scale);
        // The inverse of the uniform scale is stored with the matrix: a scale of 2 gives 0.5. Both
        // come from the same call and must be refreshed together.
        slot.invScale = 1.0f / scale;
        slot.transformType = static_cast<uint16_t>(type);
    }
    if ((flags & SceneSlot::kBoundsStale) != 0)
    {
        AABB box;
        GetLocalAABB(box);
        // Only a non-uniform scale is baked into the bounds; without one the scale matrix would
        // be the identity and go unused, so it is not built.
        if ((transform.GetLocalToWorldMatrixType() & Transform::ScaleNonUniform) != 0)
        {
            Matrix4x4f scaleMatrix;
            const uint32_t type = transform.GetWorldNonUniformScaleMatrix(scaleMatrix);
            TransformAABBByMatrix4x4(box, scaleMatrix, type, box);
        }
        slot.bounds = box;
    }
}

Matrix4x4f Renderer::GetLocalToWorldMatrix()
{
    return GetStaticBatchTransform().GetLocalToWorldMatrix();
}

Matrix4x4f Renderer::GetWorldToLocalMatrix()
{
    return GetStaticBatchTransform().GetWorldToLocalMatrix();
}

void Renderer::SetMaterialCount(int count)
{
    // A negative count is ignored, and an unchanged one returns early without marking the object
    // dirty.
    if (count < 0 || m_Materials.size() == static_cast<size_t>(count))
        return;
    m_Materials.resize(static_cast<size_t>(count));
    // The subset table, if there is one, has to keep one entry per material, so it follows the new
    // size.
    UpdateSubsetIndices();
    SetDirty();
}

// The index must already lie within the material count; it is neither checked nor used to grow the
// list.
void Renderer::SetMaterial(PPtr<Vorix::Material> material, int index)
{
    m_Materials[static_cast<size_t>(index)] = material;
    SetDirty();
}

// Fits an existing table to the material count. Growing {5, 6} to four materials gives {5, 6, 2,
// 3}, and shrinking it to one gives {5}. An empty table stays empty, since filling it would turn
// the renderer into a batched one.
void Renderer::UpdateSubsetIndices()
{
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const size_t previous = m_SubsetIndices.size();
    m_SubsetIndices.resize(m_Materials.size());
    for (size_t i = previous; i < m_SubsetIndices.size(); ++i)
        m_SubsetIndices[i] = static_cast<uint32_t>(i);
}

void Renderer::SetSubsetIndex(int materialIndex, int subsetIndex)
{
    // Comes first because filling the table below switches GetStaticBatchTransform from the
    // renderer's own transform to the batch root, and stale bounds would then be read through the
    // wrong one.
    ReadBoundsLeftForLater();
    if (m_SubsetIndices.empty())
    {
        // The first call starts from a one-to-one table, so the other materials keep their
        // subsets. With three materials, setting material 1 to subset 7 gives {0, 7, 2}.
        m_SubsetIndices.resize(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = static_cast<uint32_t>(i);
    }
    if (materialIndex < 0 || static_cast<size_t>(materialIndex) >= m_SubsetIndices.size())
        return;
    m_SubsetIndices[static_cast<size_t>(materialIndex)] = static_cast<uint32_t>(subsetIndex);
    SetDirty();
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(Renderer)
