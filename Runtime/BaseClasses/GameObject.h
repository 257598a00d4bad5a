// The game object: a named object with a layer, a tag, an active flag and an ordered list of
// components; activation, message delivery to the components, the supported-message mask,
// the two lists of active game objects and the searches by tag.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ClassMessageHandlers.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/LazyPPtr.h"
#include "Runtime/BaseClasses/LoadedObjectLinks.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LinkedList.h"

class Behaviour;
class MessageIdentifier;
struct MessageData;

class GameObject : public EditorExtension
{
    VORIX_OBJECT_CLASS(GameObject, EditorExtension)

public:
    // The component's class ID ("first") and the component ("second").
    using ComponentPair = std::pair<int32_t, LazyPPtr<Component>>;
    using Container = std::vector<ComponentPair>;

    // The mask value that means "not computed".
    static constexpr uint32_t kSupportedMessagesUnknown = 0xFFFFFFFFu;

    GameObject(BaseAllocator* allocator, ObjectCreationMode mode);
    // Destroys the components (last first) unless the game object is persistent.
    ~GameObject() override;

    // Game objects come from a pool of their own, in creation order and cache-line aligned:
    // every frame reads the active flag, component list and message mask of many of them.
    static BaseAllocator& GetObjectPool();

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    void ClearCopiedLinks() override;
    void SetHideFlags(int flags) override;

    // Layers of 32 or more are refused.
    void SetLayer(int32_t layer);
    uint32_t GetLayer() const { return m_Layer; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    void SetTag(uint32_t tag);
    uint32_t GetTag() const { return m_Tag; }
    bool IsStatic() const { return false; }
    void SetIsStatic(bool /*isStatic*/) {}
    bool IsActive() const { return m_IsActive != 0; }
    // Sets the stored flag alone, as a load does: nothing is activated or deactivated.
    void SetActiveFlag(bool active) { m_IsActive = active ? 1 : 0; }
    bool IsDestroying() const { return m_IsDestroying != 0; }

    // Component list queries.
    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    Component& GetComponentAtIndex(int index) const { return *m_Component[static_cast<size_t>(index)].second; }
    Component* GetComponentPtrAtIndex(int index) const { return m_Component[static_cast<size_t>(index)].second; }
    int32_t GetComponentClassIDAtIndex(int index) const { return m_Component[static_cast<size_t>(index)].first; }
    // The first component, in list order, whose class is classID or derives from it.
    Component* FindComponentByClassID(int32_t classID) const;
    template <class T> T* QueryComponent() const
    {
        return static_cast<T*>(FindComponentByClassID(T::GetClassIDStatic()));
    }
    int CountDerivedComponents(int32_t classID) const;
    // The component's position in the list, or -1.
    int GetComponentIndex(const Component* component) const;
    // Whether an entry names the object, compared by instance ID, so nothing is loaded.
    bool ListsComponent(int32_t instanceID) const;

    // Attaching and detaching at the list level; the rules of what may be added are the callers'.
    void AddComponentInternal(Component* component);
    void RemoveComponent(Component* component, DeactivateOperation operation);
    void RemoveComponentAtIndex(int index, DeactivateOperation operation);

    // After a load, before the awake: drops, with a line each, the entries of the component
    // list that name no component, name it under another class than its own, name it twice,
    // or name one that belongs to another game object (among the components the reach allows).
    void RefuseForeignComponents(LinkReach reach);

    void Activate();
    void Deactivate(DeactivateOperation operation);
    void RelinkActiveList();

    // Delivers the message to every component whose class handles it, in list order.
    void SendNativeMessage(const MessageIdentifier& message, MessageData* data);
    bool WillHandleMessage(const MessageIdentifier& message);
    // The first component at or after index that handles the message (null when none is left);
    // index moves past it, so repeated calls visit every receiver in list order.
    Component* NextMessageReceiver(const MessageIdentifier& message, size_t& index);

    // The mask of the messages that some component handles; kSupportedMessagesUnknown while
    // inactive or being destroyed.
    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
    uint32_t UpdateSupportedMessages();
    void RefreshSupportedMessages();

    // Message handler tables, built at start-up.
    static void RegisterMessageHandler(int32_t classID, const MessageIdentifier& message,
                                       MessageHandlerFunction handler, int32_t parameterType);
    static void RegisterAllMessagesHandler(int32_t classID, MessageHandlerFunction handler,
                                           ReceiverCheckFunction check);
    static void InitializeMessageIdentifiers();
    // Run right after the class init callbacks: merges every class's handlers with its
    // ancestors' and hands the tables to the message handler.
    static void InitializeMessageHandlers();

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    friend void DestroyGameObjectWithComponents(GameObject* gameObject);

    // Why the entry at the index cannot stay, or null: its class (without loading it), and
    // whether an earlier entry names the same object.
    const char* ComponentEntryClassProblem(size_t index) const;
    // Removes the entry, and the component's link when it names this game object.
    void RefuseComponentEntry(size_t index, const char* problem);
    // After the check, with every entry loaded: a list without a transform is emptied, and its
    // components detached, with a line.
    void DetachComponentsWithoutTransform();

    Container m_Component;
    uint32_t m_Layer = 0;
    uint16_t m_Tag = 0;
    uint8_t m_IsActive = 0;
    uint8_t m_IsDestroying = 0;
    uint32_t m_SupportedMessages = 0;
    std::string m_Name;
    ListNode<GameObject> m_ActiveGONode;
};

// The highest class ID among the classes derived from Component, abstract ones included.
int32_t GetMaxComponentClassID();

// The lists of active game objects: those with a tag other than 0, and the untagged ones.
ListHead<GameObject>& GetActiveTaggedGameObjects();
ListHead<GameObject>& GetActiveUntaggedGameObjects();

// The first active game object with the tag; tag 0 finds nothing.
GameObject* FindGameObjectWithTag(uint32_t tag);
void FindGameObjectsWithTag(uint32_t tag, std::vector<GameObject*>& out);
// The enabled camera of the first game object tagged "MainCamera" that has one.
Behaviour* FindMainCamera();

// Sends the message to every active game object in ascending instance-ID order; objects that a
// handler destroys or deactivates before their turn are skipped.
void SendMessageToAllActiveGameObjects(const MessageIdentifier& message, MessageData* data);

// Under the registry mutex, frees the components that are loaded and then the game object.
void DestroyGameObjectWithComponents(GameObject* gameObject);

// The field list, written once for every transfer backend.
template <class TransferFunction> inline void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Component, "m_Component", 65633);
    transfer.Transfer(m_Layer, "m_Layer");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive", 1);
}
