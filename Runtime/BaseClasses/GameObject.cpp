// Game objects: component list, activation, message delivery, the supported-message mask,
// the active lists with the searches by tag, and the building of the message handler tables.
#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/ObjectPoolAllocator.h"
#include "Runtime/Utilities/StringUtility.h"

#include <set>
#include <unordered_set>

namespace
{
constexpr uint32_t kMainCameraTag = 5;
constexpr size_t kGameObjectsPerPoolChunk = 256;

// The handlers that classes register during class initialisation, by class ID; handed to
// the message handler once and then released.
std::vector<ClassMessageHandlers>& PendingClassHandlers()
{
    static std::vector<ClassMessageHandlers> handlers;
    return handlers;
}

void GrowPendingHandlersTo(size_t count)
{
    std::vector<ClassMessageHandlers>& handlers = PendingClassHandlers();
    if (handlers.size() < count)
        handlers.resize(count);
}

// The heads point to themselves, so they live in static storage and never move.
ListHead<GameObject>& TaggedList()
{
    static ListHead<GameObject> list;
    return list;
}

ListHead<GameObject>& UntaggedList()
{
    static ListHead<GameObject> list;
    return list;
}

// A transform keeps a copy of its game object's supported-message mask, so that its change
// walk need not read the game object; the game object hands the mask over at every store and
// whenever it attaches a transform. Components of other classes, and transforms that belong
// to another game object, are left alone.
// The component's own class decides, never the class ID its list entry stores: that came from
// a file.
void ShareSupportedMessages(const GameObject& gameObject, Component* component, uint32_t mask)
{
    if (component != nullptr && component->GetClassID() == ClassID::Transform &&
        component->GetGameObjectInstanceID() == gameObject.GetInstanceID())
        static_cast<Transform*>(component)->SetGameObjectSupportedMessages(mask);
}

void ShareSupportedMessagesWithTransforms(const GameObject& gameObject, const GameObject::Container& components,
                                          uint32_t mask)
{
    // Resolved entries only: resolving could load a component, and a transform read or
    // remapped since it was last given the mask holds no copy.
    for (const GameObject::ComponentPair& entry : components)
    {
        if (entry.second.IsResolved())
            ShareSupportedMessages(gameObject, entry.second.GetResolved(), mask);
    }
}
} // namespace

GameObject::GameObject(BaseAllocator* allocator, ObjectCreationMode mode)
    : EditorExtension(allocator, mode), m_ActiveGONode(this)
{
}

BaseAllocator& GameObject::GetObjectPool()
{
    static ObjectPoolAllocator pool(sizeof(GameObject), kGameObjectsPerPoolChunk);
    return pool;
}

GameObject::~GameObject()
{
    m_ActiveGONode.RemoveFromList();
    // A persistent game object is unloaded with its file; its components go the same way.
    if (IsPersistent())
        return;

    const bool wasActive = IsActive();
    m_IsActive = 0;
    m_IsDestroying = 1;
    while (!m_Component.empty())
    {
        Component* component = m_Component.back().second;
        if (component != nullptr)
        {
            if (wasActive)
                component->Deactivate(kNormalDeactivate);
            component->SetGameObjectInternal(nullptr);
        }
        // Deactivation may have changed the list; remove this component's own entry.
        if (!m_Component.empty() && m_Component.back().second == component)
            m_Component.pop_back();
        else if (const int index = GetComponentIndex(component); index >= 0)
            m_Component.erase(m_Component.begin() + index);
        DestroyObjectUnlocked(component);
    }
}

void GameObject::PostLoadAwake(AwakeFromLoadMode /*mode*/)
{
    RefreshSupportedMessages();
    RelinkActiveList();
}

void GameObject::Reset()
{
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name)
{
    m_Name = name != nullptr ? name : "";
    SetDirty();
}

void GameObject::ClearCopiedLinks()
{
    SetHideFlags(0);
    m_Component.clear();
}

void GameObject::SetHideFlags(int flags)
{
    Object::SetHideFlags(flags);
    for (ComponentPair& entry : m_Component)
    {
        if (Component* component = entry.second)
            component->Object::SetHideFlags(flags);
    }
}

void GameObject::SetLayer(int32_t layer)
{
    // Compared as unsigned, so negative layers are refused too.
    if (static_cast<uint32_t>(layer) >= 32)
    {
        ErrorString("A game object can only be in one layer. The layer needs to be in the range [0...32]",
                    GetInstanceID());
        return;
    }
    m_Layer = static_cast<uint32_t>(layer);
    MessageData data;
    SendNativeMessage(GetEngineMessages().layersChanged, &data);
    SetDirty();
}

void GameObject::SetTag(uint32_t tag)
{
    m_Tag = static_cast<uint16_t>(tag);
    RelinkActiveList();
    MessageData data;
    SendNativeMessage(GetEngineMessages().layersChanged, &data);
    SetDirty();
}

Component* GameObject::FindComponentByClassID(int32_t classID) const
{
    for (const ComponentPair& entry : m_Component)
    {
        if (Object::IsDerivedFromClassID(entry.first, classID))
            return entry.second;
    }
    return nullptr;
}

int GameObject::CountDerivedComponents(int32_t classID) const
{
    int count = 0;
    for (const ComponentPair& entry : m_Component)
    {
        if (Object::IsDerivedFromClassID(entry.first, classID))
            ++count;
    }
    return count;
}

int GameObject::GetComponentIndex(const Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].second == component)
            return static_cast<int>(i);
    }
    return -1;
}

bool GameObject::ListsComponent(int32_t instanceID) const
{
    for (const ComponentPair& entry : m_Component)
    {
        if (entry.second.GetInstanceID() == instanceID)
            return true;
    }
    return false;
}

void GameObject::AddComponentInternal(Component* component)
{
    m_Component.emplace_back(component->GetClassID(), LazyPPtr<Component>(component));
    component->Object::SetHideFlags(GetHideFlags());
    component->SetGameObjectInternal(this);
    ShareSupportedMessages(*this, component, m_SupportedMessages);
    component->PostLoadAwake(IsActive() ? kAwakeActivated : kAwakeDefault);
    component->SetDirty();
    SetDirty();
    MessageData data = MessageData::FromObject(component, ClassID::Component);
    SendNativeMessage(GetEngineMessages().didAddComponent, &data);
    RefreshSupportedMessages();
}

void GameObject::RemoveComponent(Component* component, DeactivateOperation operation)
{
    // Sent before the removal, so the leaving component hears it too.
    MessageData data = MessageData::FromObject(component, ClassID::Component);
    SendNativeMessage(GetEngineMessages().didRemoveComponent, &data);
    const int index = GetComponentIndex(component);
    if (index >= 0)
        RemoveComponentAtIndex(index, operation);
}

void GameObject::RemoveComponentAtIndex(int index, DeactivateOperation operation)
{
    Component* component = m_Component[static_cast<size_t>(index)].second;
    if (component != nullptr && IsActive())
        component->Deactivate(operation);
    // Deactivation may have changed the list; erase this component's own entry.
    const int current = component != nullptr ? GetComponentIndex(component) : index;
    if (current >= 0 && current < GetComponentCount())
        m_Component.erase(m_Component.begin() + current);
    if (component != nullptr)
    {
        component->SetGameObjectInternal(nullptr);
        component->SetDirty();
    }
    SetDirty();
    RefreshSupportedMessages();
}

const char* GameObject::ComponentEntryClassProblem(size_t index) const
{
    const ComponentPair& entry = m_Component[index];
    const int32_t instanceID = entry.second.GetInstanceID();
    if (instanceID == 0)
        return "names no object";
    const int32_t classID = GetReferencedClassID(instanceID);
    // An ID no file holds is refused once its load fails, by the second pass.
    if (classID == 0)
        return nullptr;
    if (!Object::IsDerivedFromClassID(classID, ClassID::Component))
        return "names an object that is no component";
    if (classID != entry.first)
        return "names a component of another class than the one it stores";
    return nullptr;
}

void GameObject::RefuseComponentEntry(size_t index, const char* problem)
{
    const ComponentPair entry = m_Component[index];
    m_Component.erase(m_Component.begin() + static_cast<std::ptrdiff_t>(index));
    const int32_t instanceID = entry.second.GetInstanceID();
    ErrorString(FormatToString("The game object '%s' refuses the entry of its component list for object %d (class "
                               "%d): it %s.",
                               m_Name.c_str(), instanceID, entry.first, problem),
                GetInstanceID());
    Object* object =
        entry.second.IsResolved() ? entry.second.GetResolved() : GetLinkedObject(instanceID, LinkReach::kLoadedObjects);
    if (object == nullptr || !object->IsDerivedFrom(ClassID::Component))
        return;
    Component* component = static_cast<Component*>(object);
    if (component->GetGameObjectInstanceID() != GetInstanceID())
        return;
    component->SetGameObjectInternal(nullptr);
    if (component->GetClassID() == ClassID::Transform)
        static_cast<Transform*>(component)->LeaveTreeWithoutGameObject();
}

void GameObject::DetachComponentsWithoutTransform()
{
    for (const ComponentPair& entry : m_Component)
    {
        if (entry.second.IsResolved() && entry.second.GetResolved() != nullptr &&
            entry.second.GetResolved()->GetClassID() == ClassID::Transform)
            return;
    }
    if (m_Component.empty())
        return;
    // Components find their place through their game object's transform.
    ErrorString(
        FormatToString("The game object '%s' has no transform left: its components are detached.", m_Name.c_str()),
        GetInstanceID());
    for (const ComponentPair& entry : m_Component)
    {
        Component* component = entry.second.IsResolved() ? entry.second.GetResolved() : nullptr;
        if (component != nullptr && component->GetGameObjectInstanceID() == GetInstanceID())
            component->SetGameObjectInternal(nullptr);
    }
    m_Component.clear();
}

void GameObject::RefuseForeignComponents(LinkReach reach)
{
    // Classes first, without loading anything: loading a component awakes it, and its awake
    // may search this list by class.
    std::unordered_set<int32_t> listed;
    listed.reserve(m_Component.size());
    for (size_t i = 0; i < m_Component.size();)
    {
        const int32_t instanceID = m_Component[i].second.GetInstanceID();
        const char* problem = ComponentEntryClassProblem(i);
        if (problem == nullptr && instanceID != 0 && !listed.insert(instanceID).second)
            problem = "names a component listed before";
        if (problem != nullptr)
            RefuseComponentEntry(i, problem);
        else
            ++i;
    }
    // Then the owner each component names. Loading a component runs its own check (its awake
    // waits for the end of this one), which may change this list: the entry at the index is
    // looked at again then.
    for (size_t i = 0; i < m_Component.size();)
    {
        const LazyPPtr<Component> entry = m_Component[i].second;
        const int32_t instanceID = entry.GetInstanceID();
        Component* component =
            entry.IsResolved() ? entry.GetResolved() : static_cast<Component*>(GetLinkedObject(instanceID, reach));
        if (i >= m_Component.size() || m_Component[i].second.GetInstanceID() != instanceID)
            continue;
        // The list's users take every entry for a live component.
        if (component == nullptr && reach == LinkReach::kLoadedObjects)
            ++i;
        else if (component == nullptr)
            RefuseComponentEntry(i, "names no object that can be loaded");
        else if (component->GetGameObjectInstanceID() != GetInstanceID())
            RefuseComponentEntry(i, "names a component that belongs to another game object");
        else
        {
            m_Component[i].second = component;
            ++i;
        }
    }
    if (reach == LinkReach::kLoadingObjects)
        DetachComponentsWithoutTransform();
}

void GameObject::Activate()
{
    if (IsActive())
        return;
    m_IsActive = 1;
    // Components awoken here may add components; the list is re-measured at every step.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        Component* component = m_Component[i].second;
        if (component == nullptr)
            continue;
        component->SetGameObjectInternal(this);
        ShareSupportedMessages(*this, component, m_SupportedMessages);
        component->PostLoadAwake(kAwakeActivated);
    }
    RelinkActiveList();
    SetDirty();
}

void GameObject::Deactivate(DeactivateOperation operation)
{
    if (!IsActive())
        return;
    m_IsActive = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].second)
            component->Deactivate(operation);
    }
    m_ActiveGONode.RemoveFromList();
    SetDirty();
}

void GameObject::RelinkActiveList()
{
    m_ActiveGONode.RemoveFromList();
    // A game object stored in an asset file (a prefab) is not part of the running scene.
    if (!IsActive() || IsPersistent())
        return;
    if (m_Tag != 0)
        TaggedList().PushBack(m_ActiveGONode);
    else
        UntaggedList().PushBack(m_ActiveGONode);
}

void GameObject::SendNativeMessage(const MessageIdentifier& message, MessageData* data)
{
    const MessageHandler& handler = GetMessageHandler();
    const int32_t messageID = message.messageID;
    // Handlers may add or remove components: the list is re-measured at every step.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int32_t classID = m_Component[i].first;
        if (!handler.HasMessageCallback(classID, messageID))
            continue;
        if (Component* component = m_Component[i].second)
            handler.HandleMessage(component, classID, messageID, data);
    }
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message)
{
    size_t index = 0;
    return NextMessageReceiver(message, index) != nullptr;
}

Component* GameObject::NextMessageReceiver(const MessageIdentifier& message, size_t& index)
{
    const MessageHandler& handler = GetMessageHandler();
    for (; index < m_Component.size(); ++index)
    {
        const ComponentPair& entry = m_Component[index];
        if (!handler.HasMessageCallback(entry.first, message.messageID))
            continue;
        Component* component = entry.second;
        if (component != nullptr && handler.ReceiverHandlesMessage(component, entry.first, message.messageID))
        {
            ++index;
            return component;
        }
    }
    return nullptr;
}

uint32_t GameObject::UpdateSupportedMessages()
{
    m_SupportedMessages = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].second)
            m_SupportedMessages |= component->GetSupportedMessages();
    }
    ShareSupportedMessagesWithTransforms(*this, m_Component, m_SupportedMessages);
    return m_SupportedMessages;
}

void GameObject::RefreshSupportedMessages()
{
    const uint32_t previous = m_SupportedMessages;
    m_SupportedMessages = kSupportedMessagesUnknown;
    ShareSupportedMessagesWithTransforms(*this, m_Component, m_SupportedMessages);
    if (IsDestroying() || !IsActive())
        return;
    const uint32_t mask = UpdateSupportedMessages();
    if (mask == previous)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].second)
            component->SupportedMessagesChanged(mask);
    }
}

void GameObject::RegisterMessageHandler(int32_t classID, const MessageIdentifier& message,
                                        MessageHandlerFunction handler, int32_t parameterType)
{
    GrowPendingHandlersTo(static_cast<size_t>(GetMaxComponentClassID()) + 1);
    if (classID < 0 || static_cast<size_t>(classID) >= PendingClassHandlers().size())
    {
        ErrorString(
            FormatToString("Message handlers can only be registered for component classes (class ID %d)", classID));
        return;
    }
    PendingClassHandlers()[static_cast<size_t>(classID)].SetHandler(message.messageID, handler, parameterType);
}

void GameObject::RegisterAllMessagesHandler(int32_t classID, MessageHandlerFunction handler,
                                            ReceiverCheckFunction check)
{
    GrowPendingHandlersTo(static_cast<size_t>(GetMaxComponentClassID()) + 1);
    if (classID < 0 || static_cast<size_t>(classID) >= PendingClassHandlers().size())
    {
        ErrorString(
            FormatToString("Message handlers can only be registered for component classes (class ID %d)", classID));
        return;
    }
    PendingClassHandlers()[static_cast<size_t>(classID)].SetCatchAllHandler(handler, check);
}

void GameObject::InitializeMessageIdentifiers()
{
    GetMessageHandler().Initialize();
}

void GameObject::InitializeMessageHandlers()
{
    std::vector<int32_t> concrete;
    Object::FindAllDerivedClasses(ClassID::Object, concrete, true);
    const int32_t highest = concrete.empty() ? 0 : concrete.back();
    GrowPendingHandlersTo(static_cast<size_t>(highest) + 1);

    std::vector<ClassMessageHandlers>& handlers = PendingClassHandlers();
    std::vector<int32_t> registered;
    Object::FindAllDerivedClasses(ClassID::Object, registered, false);
    for (int32_t classID : registered)
    {
        if (static_cast<size_t>(classID) >= handlers.size())
            continue;
        // Nearest ancestor first, so a class's own handler beats its parent's.
        for (int32_t base = GetParentClassID(classID); base != 0; base = GetParentClassID(base))
        {
            if (static_cast<size_t>(base) < handlers.size())
                handlers[static_cast<size_t>(classID)].InheritFrom(handlers[static_cast<size_t>(base)]);
        }
    }
    GetMessageHandler().ResolveCallbacks(handlers);
    std::vector<ClassMessageHandlers>().swap(handlers);
}

int32_t GetMaxComponentClassID()
{
    static const int32_t maxClassID = [] {
        std::vector<int32_t> components;
        Object::FindAllDerivedClasses(ClassID::Component, components, false);
        return components.empty() ? 0 : components.back();
    }();
    return maxClassID;
}

ListHead<GameObject>& GetActiveTaggedGameObjects()
{
    return TaggedList();
}

ListHead<GameObject>& GetActiveUntaggedGameObjects()
{
    return UntaggedList();
}

GameObject* FindGameObjectWithTag(uint32_t tag)
{
    for (ListNode<GameObject>& node : TaggedList())
    {
        if (node.GetData()->GetTag() == tag)
            return node.GetData();
    }
    return nullptr;
}

void FindGameObjectsWithTag(uint32_t tag, std::vector<GameObject*>& out)
{
    for (ListNode<GameObject>& node : TaggedList())
    {
        if (node.GetData()->GetTag() == tag)
            out.push_back(node.GetData());
    }
}

Behaviour* FindMainCamera()
{
    for (ListNode<GameObject>& node : TaggedList())
    {
        GameObject& gameObject = *node.GetData();
        if (gameObject.GetTag() != kMainCameraTag)
            continue;
        Behaviour* camera = dynamic_pptr_cast<Behaviour*>(gameObject.FindComponentByClassID(ClassID::Camera));
        if (camera != nullptr && camera->GetEnabled())
            return camera;
    }
    return nullptr;
}

void SendMessageToAllActiveGameObjects(const MessageIdentifier& message, MessageData* data)
{
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfClassID(ClassID::GameObject, &gameObjects);
    std::set<int32_t> activeIDs;
    for (Object* object : gameObjects)
    {
        if (static_cast<GameObject*>(object)->IsActive())
            activeIDs.insert(object->GetInstanceID());
    }
    // Looked up again at its turn: an earlier handler may have destroyed or deactivated it.
    for (int32_t instanceID : activeIDs)
    {
        GameObject* gameObject = dynamic_pptr_cast<GameObject*>(InstanceIDToObject(instanceID));
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->SendNativeMessage(message, data);
    }
}

void DestroyGameObjectWithComponents(GameObject* gameObject)
{
    if (gameObject == nullptr)
        return;
    Object::LockRegistry();
    // Each component leaves the list before it is freed: the destructors of the ones after it
    // may look through the list (a script looking for its camera) and must find only live ones.
    GameObject::Container& components = gameObject->m_Component;
    while (!components.empty())
    {
        const LazyPPtr<Component> component = components.front().second;
        components.erase(components.begin());
        if (component.IsResolved() || InstanceIDToObject(component.GetInstanceID()) != nullptr)
            Object::DestructAndFree(component);
    }
    Object::DestructAndFree(gameObject);
    Object::UnlockRegistry();
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(GameObject)
