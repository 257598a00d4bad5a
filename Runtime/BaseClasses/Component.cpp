// The component's names, its link to the game object, message forwarding and field list.
#include "Runtime/BaseClasses/Component.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

Component::~Component()
{
    // Observers learn of the destruction while the component is still whole. Before the global
    // managers exist there is nobody to tell.
    if (LookupManagerFromContext(ManagerContext::kNotificationManager) != nullptr)
        GetNotificationManager().Notify(GetEngineMessages().destroyedComponent, this);
}

const char* Component::GetName() const
{
    if (GameObject* gameObject = GetGameObjectPtr())
        return gameObject->GetName();
    return GetObjectClassName(this);
}

void Component::SetName(const char* name)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
}

void Component::ClearCopiedLinks()
{
    SetHideFlags(0);
    m_GameObject = nullptr;
}

GameObject* Component::ResolveGameObject() const
{
    return m_GameObject.Resolve();
}

int32_t Component::GetGameObjectInstanceID() const
{
    return m_GameObject.GetInstanceID();
}

// The components of a game object stored in an asset file (a prefab) stay out of every
// manager: they are copied by instantiation, never run or drawn where they are stored.
bool Component::IsActive() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive() && !gameObject->IsPersistent();
}

void Component::RefuseUnlistingGameObject(LinkReach reach)
{
    const int32_t instanceID = m_GameObject.GetInstanceID();
    if (instanceID == 0)
        return;
    const char* problem = nullptr;
    const int32_t classID = GetReferencedClassID(instanceID);
    if (classID != 0 && classID != ClassID::GameObject)
        problem = "is no game object";
    else
    {
        // Loading the game object runs its check, which ends the link when it refuses this one.
        Object* gameObject =
            m_GameObject.IsResolved() ? m_GameObject.GetResolved() : GetLinkedObject(instanceID, reach);
        if (m_GameObject.GetInstanceID() != instanceID)
            return;
        if (gameObject == nullptr && reach == LinkReach::kLoadingObjects)
            problem = "cannot be loaded";
        else if (gameObject != nullptr && !static_cast<GameObject*>(gameObject)->ListsComponent(GetInstanceID()))
            problem = "does not list it";
    }
    if (problem == nullptr)
        return;
    ErrorString(
        FormatToString("The %s refuses its game object %d: it %s.", GetObjectClassName(this), instanceID, problem),
        GetInstanceID());
    m_GameObject = nullptr;
}

void Component::SendNativeMessage(const MessageIdentifier& message, MessageData* data)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendNativeMessage(message, data);
}

void SendMessageToComponent(Component& component, const MessageIdentifier& message, MessageData* data)
{
    const MessageHandler& handler = GetMessageHandler();
    const int32_t classID = component.GetClassID();
    if (handler.HasMessageCallback(classID, message.messageID))
        handler.HandleMessage(&component, classID, message.messageID, data);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(Component)
