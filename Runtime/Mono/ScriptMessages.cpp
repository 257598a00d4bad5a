// Messages to scripts by method name: the game object's own scripts, its ancestors' or its
// subtree's. A called script may destroy or rearrange objects, so every step re-resolves
// the game object by instance ID and re-reads the counts instead of keeping pointers.
#include "Runtime/Mono/ScriptMessages.h"

#include <string>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace
{
GameObject* LiveGameObject(int32_t instanceID)
{
    PPtr<GameObject> gameObject;
    gameObject.SetInstanceID(instanceID);
    return gameObject.Dereference();
}

Transform* LiveTransform(int32_t gameObjectID)
{
    GameObject* gameObject = LiveGameObject(gameObjectID);
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// The child transform at the index of the game object's transform, or null past the end.
Transform* ChildAt(int32_t gameObjectID, int index)
{
    Transform* transform = LiveTransform(gameObjectID);
    if (transform == nullptr || index >= transform->GetChildrenCount())
        return nullptr;
    return transform->GetChildren()[static_cast<size_t>(index)].Resolve();
}

// The script component at the index when it has a managed instance.
MonoBehaviour* ScriptAtIndex(const GameObject& gameObject, int index)
{
    if (gameObject.GetComponentClassIDAtIndex(index) != ClassID::MonoBehaviour)
        return nullptr;
    auto* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(index));
    return behaviour != nullptr && behaviour->GetInstance() != nullptr ? behaviour : nullptr;
}
} // namespace

bool SendMessageToScripts(GameObject& gameObject, const char* methodName, MonoObject* argument)
{
    if (!gameObject.IsActive())
        return false;
    const int32_t gameObjectID = gameObject.GetInstanceID();
    bool received = false;
    for (int i = 0;; ++i)
    {
        GameObject* live = LiveGameObject(gameObjectID);
        if (live == nullptr || i >= live->GetComponentCount())
            break;
        MonoBehaviour* behaviour = ScriptAtIndex(*live, i);
        MonoMethod* method = behaviour != nullptr ? behaviour->FindMethod(methodName) : nullptr;
        if (method == nullptr)
            continue;
        // A method with an unsuitable signature still counts as a receiver; the call logs it.
        received = true;
        behaviour->CallMethod(method, nullptr, argument);
    }
    return received;
}

bool SendMessageUpwardsToScripts(GameObject& gameObject, const char* methodName, MonoObject* argument)
{
    const int32_t gameObjectID = gameObject.GetInstanceID();
    bool received = SendMessageToScripts(gameObject, methodName, argument);
    Transform* transform = LiveTransform(gameObjectID);
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    while (parent != nullptr)
    {
        GameObject* ancestor = parent->GetGameObjectPtr();
        if (ancestor == nullptr)
            break;
        const int32_t ancestorID = ancestor->GetInstanceID();
        received |= SendMessageToScripts(*ancestor, methodName, argument);
        transform = LiveTransform(ancestorID);
        parent = transform != nullptr ? transform->GetParent() : nullptr;
    }
    return received;
}

bool BroadcastMessageToScripts(GameObject& gameObject, const char* methodName, MonoObject* argument)
{
    const int32_t gameObjectID = gameObject.GetInstanceID();
    bool received = SendMessageToScripts(gameObject, methodName, argument);
    int index = 0;
    while (Transform* childTransform = ChildAt(gameObjectID, index))
    {
        const int32_t childID = childTransform->GetInstanceID();
        if (GameObject* child = childTransform->GetGameObjectPtr())
            received |= BroadcastMessageToScripts(*child, methodName, argument);
        // When the visited child left during its messages, the next one has moved into its place.
        Transform* now = ChildAt(gameObjectID, index);
        if (now != nullptr && now->GetInstanceID() == childID)
            ++index;
    }
    return received;
}

bool SendMessageFromScript(GameObject& gameObject, MonoString* methodName, MonoObject* argument)
{
    return SendMessageToScripts(gameObject, ManagedStringToString(methodName).c_str(), argument);
}

bool SendMessageUpwardsFromScript(GameObject& gameObject, MonoString* methodName, MonoObject* argument)
{
    return SendMessageUpwardsToScripts(gameObject, ManagedStringToString(methodName).c_str(), argument);
}

bool BroadcastMessageFromScript(GameObject& gameObject, MonoString* methodName, MonoObject* argument)
{
    return BroadcastMessageToScripts(gameObject, ManagedStringToString(methodName).c_str(), argument);
}
