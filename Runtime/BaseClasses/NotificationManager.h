// The notification manager: observers registered for one target object, called when
// a notification message (such as "OnDestroyedComponent") is posted for that target.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/BaseClasses/GlobalGameManager.h"

class MessageIdentifier;

using NotificationCallback = void (*)(Object* sender, void* userData);

struct NotificationObserver
{
    // 0 for observers of posts without a sender.
    int32_t targetInstanceID = 0;
    // Handed back to the callback, and the key for removal: by convention the observer.
    void* userData = nullptr;
    NotificationCallback callback = nullptr;
};

class NotificationManager : public GlobalGameManager
{
    VORIX_OBJECT_CLASS(NotificationManager, GlobalGameManager)

public:
    // Numbers the notification messages in byte-wise name order.
    NotificationManager(BaseAllocator* allocator, ObjectCreationMode mode);

    // Adding the same observer twice stores two entries.
    void Subscribe(const MessageIdentifier& message, NotificationCallback callback, void* userData, Object* target);
    // Erases every entry of the message with that user data, whatever its target; true when any was erased.
    bool Unsubscribe(const MessageIdentifier& message, void* userData);
    // Calls every observer of the sender (earliest first). Callbacks may subscribe and
    // unsubscribe meanwhile: an entry removed before its turn is not called, and entries
    // added during the post wait for the next one.
    void Notify(const MessageIdentifier& message, Object* sender);

private:
    struct Entry
    {
        NotificationObserver observer;
        // Order of subscription, across all targets.
        uint64_t sequence;
    };
    // Ordered by target; equal targets keep subscription order.
    using ObserverSet = std::multimap<int32_t, Entry>;

    ObserverSet* FindObservers(const MessageIdentifier& message);

    std::vector<ObserverSet> m_Observers;
    uint64_t m_NextSequence = 0;
};
