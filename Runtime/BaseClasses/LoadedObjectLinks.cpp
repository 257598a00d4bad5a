// Checks of the links a loaded object states, dispatched on its class.
#include "Runtime/BaseClasses/LoadedObjectLinks.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PersistentManagerHooks.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

// Checks what an object states about its neighbours against what they state, choosing the check by
// class ID. MendLinksOfLoadedObject comes first and MayAwakeAfterLoad after it, since a refused
// link can leave a component without the game object that the second one asks for. The lookups
// they rest on answer 0, null or the empty text when nothing is found.
int32_t GetReferencedClassID(int32_t instanceID)
{
    if (instanceID == 0)
        return 0;
    if (const Object* object = InstanceIDToObject(instanceID))
        return object->GetClassID();
    // An ID that is not in memory can only be classed by the persistent manager, so without its
    // hooks the answer is 0.
    PersistentManagerHooks* hooks = IfInstalled(GetPersistentManagerHooks());
    return hooks != nullptr ? hooks->getSerializedClassID(instanceID) : 0;
}

Object* GetLinkedObject(int32_t instanceID, LinkReach reach)
{
    if (instanceID == 0)
        return nullptr;
    // PPtrDereference loads and awakes an object missing from the map; InstanceIDToObject only
    // searches the map.
    return reach == LinkReach::kLoadingObjects ? PPtrDereference(instanceID) : InstanceIDToObject(instanceID);
}

const char* GetLoadedGameObjectName(int32_t instanceID)
{
    const Object* object = GetLinkedObject(instanceID, LinkReach::kLoadedObjects);
    return object != nullptr && object->GetClassID() == ClassID::GameObject ? object->GetName() : "";
}

void MendLinksOfLoadedObject(Object& object, LinkReach reach)
{
    const int32_t classID = object.GetClassID();
    if (classID == ClassID::GameObject)
    {
        static_cast<GameObject&>(object).RefuseForeignComponents(reach);
        return;
    }
    if (!Object::IsDerivedFromClassID(classID, ClassID::Component))
        return;
    // The derivation test above makes this downcast valid.
    Component& component = static_cast<Component&>(object);
    component.RefuseUnlistingGameObject(reach);
    if (classID == ClassID::Transform)
        static_cast<Transform&>(component).MendLoadedHierarchy(reach);
}

bool MayAwakeAfterLoad(Object& object)
{
    const int32_t classID = object.GetClassID();
    if (!Object::IsDerivedFromClassID(classID, ClassID::Component) ||
        Object::IsDerivedFromClassID(classID, ClassID::MonoBehaviour))
        return true;
    // Only the stored ID is tested; the game object is neither looked up nor loaded.
    if (static_cast<Component&>(object).GetGameObjectInstanceID() != 0)
        return true;
    ErrorString(FormatToString("The %s belongs to no game object and is not awoken.", GetObjectClassName(&object)),
                object.GetInstanceID());
    return false;
}
