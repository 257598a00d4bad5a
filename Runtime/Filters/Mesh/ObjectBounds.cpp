// Object bounds: the renderer first, then the mesh filter's mesh.
#include "Runtime/Filters/Mesh/ObjectBounds.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
// A missing filter, a null reference or a mesh that does not load lets the bounds fail.
Mesh* FilterMesh(GameObject& gameObject)
{
    MeshFilter* filter = gameObject.QueryComponent<MeshFilter>();
    return filter != nullptr ? filter->GetSharedMesh().Dereference() : nullptr;
}

// Shared by the two component overloads: the bounds argument is the game object version to run,
// and a component without a game object gets the zero box and false.
bool BoundsOfOwner(const Component& component, AABB& box, bool (*bounds)(GameObject&, AABB&))
{
    if (GameObject* gameObject = component.GetGameObjectPtr())
        return bounds(*gameObject, box);
    box = AABB::zero;
    return false;
}
} // namespace

// The table is built on the first call, so whichever code fills or reads it first finds it
// constructed, whatever order static objects start in.
ObjectBoundsHooks& GetObjectBoundsHooks()
{
    static ObjectBoundsHooks hooks;
    return hooks;
}

bool GetObjectWorldBounds(GameObject& gameObject, AABB& box)
{
    // A disabled renderer makes this entry return false, so such an object still gets its bounds
    // from the mesh below.
    if (GetObjectBoundsHooks().getRendererWorldBounds(gameObject, box))
        return true;
    if (Mesh* mesh = FilterMesh(gameObject))
    {
        // A game object without a transform sits at the origin.
        Transform* transform = gameObject.QueryComponent<Transform>();
        if (transform == nullptr)
            box = mesh->GetBounds();
        else
            TransformAABBByMatrix4x4(mesh->GetBounds(), transform->GetLocalToWorldMatrix(),
                                     transform->GetLocalToWorldMatrixType(), box);
        return true;
    }
    box = AABB::zero;
    return false;
}

bool GetObjectLocalBounds(GameObject& gameObject, AABB& box)
{
    if (GetObjectBoundsHooks().getRendererLocalBounds(gameObject, box))
        return true;
    if (Mesh* mesh = FilterMesh(gameObject))
    {
        // The box stays in mesh space: a mesh spanning 0 to 4 under a transform scaled by 2 still
        // reports 0 to 4.
        box = mesh->GetBounds();
        return true;
    }
    box = AABB::zero;
    return false;
}

bool GetObjectWorldBounds(const Component& component, AABB& box)
{
    // The parameter's function pointer type picks the GameObject overload, so this does not call
    // itself.
    return BoundsOfOwner(component, box, &GetObjectWorldBounds);
}

bool GetObjectLocalBounds(const Component& component, AABB& box)
{
    return BoundsOfOwner(component, box, &GetObjectLocalBounds);
}
