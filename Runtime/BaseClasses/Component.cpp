// The component's names, its link to the game object, message forwarding and field list.
#include "Runtime/BaseClasses/Component.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/NotificationManager.h"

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
