// The tree's will-render step: the wind at the renderer's bounds into the renderer's block.
#include "Runtime/Filters/Misc/Tree.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/WindZone.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

namespace
{
// The message system calls plain functions, so this adapter casts the receiver to Tree. The cast
// holds because InitializeClass registers it under ClassID::Tree.
void WillRenderObjectHandler(Object* receiver, int32_t /*messageID*/, MessageData* /*data*/)
{
    static_cast<Tree*>(receiver)->OnWillRenderObject();
}

int WindPropertyID()
{
    // The static local makes the name lookup happen on the first call; later calls reuse the
    // stored index.
    static const FastPropertyName name("_Wind");
    return name.index;
}
} // namespace

void Tree::InitializeClass()
{
    GameObject::RegisterMessageHandler(ClassID::Tree, GetEngineMessages().cullerWillRenderObject,
                                       &WillRenderObjectHandler, 0);
}

void Tree::OnWillRenderObject()
{
    GameObject* gameObject = GetGameObjectPtr();
    MeshRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<MeshRenderer>() : nullptr;
    // Without a game object or a mesh renderer beside the tree there is no block to write to, so
    // the message is ignored.
    if (renderer == nullptr)
        return;
    AABB box;
    renderer->GetWorldAABB(box);
    const Vector4f wind = ComputeWindAtBounds(GetWindZoneList(), box);
    MaterialPropertyBlock& block = renderer->GetPropertyBlock();
    // AddVector follows a cleared block, so the wind is the sole property left in it. Values that
    // other code put into this renderer's block do not survive this call.
    block.Clear();
    block.AddVector(WindPropertyID(), wind);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(Tree)
