// The component: a part of a game object (transform, renderer, behaviour, ...) that belongs
// to at most one game object and receives the messages sent to it.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/LazyPPtr.h"
#include "Runtime/BaseClasses/LoadedObjectLinks.h"
#include "Runtime/Serialize/SerializeUtility.h"

class GameObject;
class MessageIdentifier;
struct MessageData;

// Why a component is told that it stops taking part in its game object.
enum DeactivateOperation : int32_t
{
    // Script deactivation, destruction of the game object, removal by the engine.
    kNormalDeactivate = 0,
    // Deactivation around a level load of an object that survives it.
    kWillUnloadSceneDeactivate = 1,
    // Removal because a script destroys the component.
    kDestroyedComponentDeactivate = 2,
};

// Bits of the supported-message mask (Component::GetSupportedMessages).
enum SupportedMessages : uint32_t
{
    kSupportsCollisionStay = 1,
    kSupportsCollisionEnterExit = 2,
    kSupportsTransformChanged = 8,
    kSupportsWillRenderObject = 16,
    // With kSupportsTransformChanged: every listener reads the changes later
    // (Component::ReadsTransformChangesLater).
    kTransformChangesReadLater = 32,
};

class Component : public EditorExtension
{
    VORIX_OBJECT_CLASS(Component, EditorExtension)

public:
    Component(BaseAllocator* allocator, ObjectCreationMode mode) : EditorExtension(allocator, mode) {}
    // Posts "OnDestroyedComponent" with this component as the sender.
    ~Component() override;

    void PostLoadAwake(AwakeFromLoadMode /*mode*/) override {}
    // The game object's name, else the class name.
    const char* GetName() const override;
    // Renames the game object; nothing when detached.
    void SetName(const char* name) override;
    void ClearCopiedLinks() override;

    // The bits of the engine messages this component handles.
    virtual uint32_t GetSupportedMessages() { return 0; }
    // Whether this component's answer to "OnTransformChanged" only marks what it reads again
    // later, and reads it through the transform's cached world matrix: a change that repeats
    // what it was told since that matrix was last computed then tells it nothing new, and a
    // transform whose listeners all answer so skips the repeat.
    virtual bool ReadsTransformChangesLater() const { return false; }
    // The game object's combined mask changed to mask.
    virtual void SupportedMessagesChanged(uint32_t /*mask*/) {}
    // The game object is being deactivated or the component is leaving it.
    virtual void Deactivate(DeactivateOperation /*operation*/) {}

    // Null when the component is detached. Inline for the resolved link, which every
    // per-frame call of a component reads.
    GameObject* GetGameObjectPtr() const
    {
        return m_GameObject.IsResolved() ? m_GameObject.GetResolved() : ResolveGameObject();
    }
    GameObject& GetGameObject() const { return *GetGameObjectPtr(); }
    // Starts loading the game object's first two lines (its active flag and component list)
    // when the link is resolved; only a hint, for walks that reach the component later.
    void PrefetchGameObject() const
    {
        if (!m_GameObject.IsResolved())
            return;
        const char* gameObject = reinterpret_cast<const char*>(m_GameObject.GetResolved());
        __builtin_prefetch(gameObject);
        __builtin_prefetch(gameObject + 64);
    }
    int32_t GetGameObjectInstanceID() const;
    // Attached to a game object whose active flag is set.
    bool IsActive() const;

    // Sends the message to every component of the game object; nothing when detached.
    void SendNativeMessage(const MessageIdentifier& message, MessageData* data);

    // After a load, before the awake: the link to a game object that is none, or that does not
    // list this component, is dropped with a line (when the reach allows it to be looked at).
    void RefuseUnlistingGameObject(LinkReach reach);

    // Used by the game object when it attaches or detaches the component.
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = gameObject; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    GameObject* ResolveGameObject() const;

    LazyPPtr<GameObject> m_GameObject;
};

// The message test and call for one component, by its own class ID.
void SendMessageToComponent(Component& component, const MessageIdentifier& message, MessageData* data);

// The field list, written once for every transfer backend.
template <class TransferFunction> inline void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_GameObject, "m_GameObject", 65633);
}
