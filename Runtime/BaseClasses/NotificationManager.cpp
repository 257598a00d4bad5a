// Observer sets per notification message, keyed by target instance ID.
#include "Runtime/BaseClasses/NotificationManager.h"

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Utilities/LogAssert.h"

#include <map>
#include <string>

// Keeps one set of observers for each notification message and calls those whose target is the
// sender. The constructor writes each message's number into its declarations, and FindObservers
// uses that number as an index, so a declaration still at -1 is refused with an error. Subscribe
// stamps entries from one counter, and Notify finds its way by those stamps instead of holding an
// iterator across callbacks.
NotificationManager::NotificationManager(BaseAllocator* allocator, ObjectCreationMode mode)
    : GlobalGameManager(allocator, mode)
{
    std::map<std::string, MessageIdentifier> sorted = MessageIdentifier::GetSortedMessageIdentifiers(true);
    m_Observers.resize(sorted.size());
    std::map<std::string, int32_t> ids;
    int32_t messageID = 0;
    for (const auto& entry : sorted)
        ids[entry.first] = messageID++;
    for (MessageIdentifier* identifier : MessageIdentifier::GetRegisteredMessages())
    {
        auto found = ids.find(identifier->messageName);
        // The option is tested as well, because a component message of the same name has its own
        // number from MessageHandler, which must not be overwritten.
        if (found != ids.end() && identifier->HasOption(MessageIdentifier::NotificationOnly))
            identifier->messageID = found->second;
    }
}

NotificationManager::ObserverSet* NotificationManager::FindObservers(const MessageIdentifier& message)
{
    // Component messages are numbered from 0 too, so without the option test one of them could
    // index another message's observers.
    if (!message.HasOption(MessageIdentifier::NotificationOnly) || message.messageID < 0 ||
        static_cast<size_t>(message.messageID) >= m_Observers.size())
    {
        ErrorString(std::string("Not a numbered notification message: ") + message.messageName);
        return nullptr;
    }
    return &m_Observers[static_cast<size_t>(message.messageID)];
}

void NotificationManager::Subscribe(const MessageIdentifier& message, NotificationCallback callback, void* userData,
                                    Object* target)
{
    ObserverSet* observers = FindObservers(message);
    if (observers == nullptr)
        return;
    const int32_t targetID = target != nullptr ? target->GetInstanceID() : 0;
    // Only the target's ID is stored, and the entry stays until Unsubscribe erases it by user
    // data.
    observers->emplace(targetID, Entry{{targetID, userData, callback}, m_NextSequence++});
}

bool NotificationManager::Unsubscribe(const MessageIdentifier& message, void* userData)
{
    ObserverSet* observers = FindObservers(message);
    if (observers == nullptr)
        return false;
    bool erased = false;
    for (auto it = observers->begin(); it != observers->end();)
    {
        if (it->second.observer.userData == userData)
        {
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
            it = observers->erase(it);
            erased = true;
        }
        else
        {
            ++it;
        }
    }
    return erased;
}

void NotificationManager::Notify(const MessageIdentifier& message, Object* sender)
{
    ObserverSet* observers = FindObservers(message);
    if (observers == nullptr)
        return;
    const int32_t targetID = sender != nullptr ? sender->GetInstanceID() : 0;
    // Callbacks may change the set, so each step looks the target up again and takes the
    // first entry subscribed after the one just called and before this post began.
    const uint64_t postBegan = m_NextSequence;
    // With entries stamped 2 and 6 for the target and the counter at 9, the post calls 2, then
    // looks from 3 and calls 6, then looks from 7. An entry added by a callback is stamped 9 or
    // higher and ends the loop.
    uint64_t nextSequence = 0;
    for (;;)
    {
        // Equal keys keep insertion order in a multimap, so the stamps of one target ascend and
        // the first that is not below nextSequence is the next to call.
        auto it = observers->lower_bound(targetID);
        while (it != observers->end() && it->first == targetID && it->second.sequence < nextSequence)
            ++it;
        if (it == observers->end() || it->first != targetID || it->second.sequence >= postBegan)
            return;
        // Copied, and the stamp read, before the call, since the callback may unsubscribe itself
        // and so free the entry.
        const NotificationObserver observer = it->second.observer;
        nextSequence = it->second.sequence + 1;
        observer.callback(sender, observer.userData);
    }
}
