// The mesh filter: its mesh reference, the sibling hand-over and the private mesh copy.
#include "Runtime/Filters/Mesh/MeshFilter.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <array>

namespace
{
// The sibling classes, in the order the filter serves them.
constexpr std::array<int32_t, 2> kSiblingClasses = {ClassID::MeshRenderer, ClassID::MeshParticleEmitter};

// Runs parallel to kSiblingClasses: entry i belongs to class i. Being a function static, it exists
// as soon as the first class registers, whatever the order of start-up. An entry holds null
// functions until its class installs them.
std::array<MeshFilter::SiblingMeshAccess, 2>& SiblingAccess()
{
    static std::array<MeshFilter::SiblingMeshAccess, 2> access;
    return access;
}

// The handler is registered for the mesh filter class, which is what makes the cast valid. The
// message does not say here which component came, so both sibling classes are looked at again.
void OnDidAddComponent(Object* receiver, int32_t, MessageData*)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToSiblings();
}
} // namespace

void MeshFilter::SetSiblingMeshAccess(int32_t classID, const SiblingMeshAccess& access)
{
    for (size_t i = 0; i < kSiblingClasses.size(); ++i)
    {
        if (kSiblingClasses[i] == classID)
        {
            SiblingAccess()[i] = access;
            return;
        }
    }
    ErrorString(FormatToString("Mesh filters pass their mesh only to mesh renderers and mesh particle emitters "
                               "(class ID %d)",
                               classID));
}

void MeshFilter::InitializeClass()
{
    GameObject::RegisterMessageHandler(ClassID::MeshFilter, GetEngineMessages().didAddComponent, &OnDidAddComponent,
                                       ClassID::Component);
}

void MeshFilter::PostLoadAwake(AwakeFromLoadMode mode)
{
    Super::PostLoadAwake(mode);
    // Runs after the base class has finished loading, and gives the loaded reference to siblings
    // that hold another mesh.
    AssignMeshToSiblings();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    // Stored first, so the filter already names the new mesh while the siblings react to it.
    // Unlike AssignMeshToSiblings, this calls the setter without comparing, and therefore does not
    // need getMesh.
    m_Mesh = mesh;
    if (GameObject* gameObject = GetGameObjectPtr())
    {
        for (size_t i = 0; i < kSiblingClasses.size(); ++i)
        {
            const SiblingMeshAccess& access = SiblingAccess()[i];
            Component* sibling = gameObject->FindComponentByClassID(kSiblingClasses[i]);
            if (sibling != nullptr && access.setMesh != nullptr)
                access.setMesh(*sibling, m_Mesh);
        }
    }
    SetDirty();
}

void MeshFilter::AssignMeshToSiblings()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    for (size_t i = 0; i < kSiblingClasses.size(); ++i)
    {
        const SiblingMeshAccess& access = SiblingAccess()[i];
        Component* sibling = gameObject->FindComponentByClassID(kSiblingClasses[i]);
        if (sibling == nullptr || access.getMesh == nullptr || access.setMesh == nullptr)
            continue;
        // Compares instance IDs, which needs no loading of either mesh, and spares a sibling that
        // already has this mesh the work of setting it again.
        if (access.getMesh(*sibling).GetInstanceID() != m_Mesh.GetInstanceID())
            access.setMesh(*sibling, m_Mesh);
    }
}

Mesh* MeshFilter::GetMesh()
{
    // GetOwnedCopy may hand back the mesh already referenced or another one. A different ID means
    // the reference has to follow, and SetSharedMesh then passes the copy to the siblings too. A
    // null result counts as ID 0.
    Mesh* mesh = Mesh::GetOwnedCopy(m_Mesh.Dereference(), *this);
    const int32_t instanceID = mesh != nullptr ? mesh->GetInstanceID() : 0;
    if (instanceID != m_Mesh.GetInstanceID())
        SetSharedMesh(PPtr<Mesh>::FromInstanceID(instanceID));
    return mesh;
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)
