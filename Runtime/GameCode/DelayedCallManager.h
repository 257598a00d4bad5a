// The delayed-call manager: the engine's timer queue. Calls are kept in due-time order and run
// in the player loop's passes whose mask shares a bit with the call's mode.
#pragma once

#include <cstdint>
#include <set>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Utilities/PoolAllocator.h"

using DelayedCallback = void (*)(Object* object, void* userData);
using DelayedCallCleanup = void (*)(void* userData);
// Whether a call's user data matches what the caller looks for.
using DelayedCallMatcher = bool (*)(void* callUserData, void* matchData);

// Mode bits of a delayed call; the first five name the passes that run it.
enum DelayedCallMode : int32_t
{
    kRunFixedFrameRate = 1,
    kRunDynamicFrameRate = 2,
    kRunStartupFrame = 4,
    // Not a pass: the call waits at least until the next frame, when scheduled and at each repeat.
    kNotBeforeNextFrame = 8,
    kAfterLoadingCompleted = 16,
    kEndOfFrame = 32,
};

struct DelayedCall
{
    // Seconds on the clock that readers of time see.
    float dueTime;
    // The call does not run while the frame count is below it; -1 for no limit.
    int32_t earliestFrame;
    float repeatRate;
    int32_t repeat;
    void* userData;
    DelayedCallback callback;
    DelayedCallCleanup cleanup;
    // Instance ID of the object the call belongs to, resolved when the call is due.
    int32_t object;
    int32_t modeMask;
    // The pass counter when the call was scheduled; a call never runs in that pass.
    int32_t schedulingPass;
};

class DelayedCallManager : public GlobalGameManager
{
    VORIX_OBJECT_CLASS(DelayedCallManager, GlobalGameManager)

public:
    DelayedCallManager(BaseAllocator* allocator, ObjectCreationMode mode) : GlobalGameManager(allocator, mode) {}
    // Runs every pending cleanup.
    ~DelayedCallManager() override;

    // A delay of exactly 0 is due one second in the past, so it runs in the next matching pass.
    void ScheduleCall(DelayedCallback callback, Object* object, float delay, void* userData, float repeatRate,
                      DelayedCallCleanup cleanup, int32_t modeMask);
    // One pass over the due calls whose mode shares a bit with the mask.
    virtual void Update(int32_t passMask);

    bool HasDelayedCall(Object* object, DelayedCallback callback, DelayedCallMatcher matcher, void* matchData) const;
    void CancelCalls(Object* object, DelayedCallback callback, DelayedCallMatcher matcher, void* matchData);
    void CancelCallsOfObject(Object* object);
    void CancelCallsByCallbacks(Object* object, DelayedCallback callbackA, DelayedCallback callbackB);
    // Runs every cleanup, then empties the queue.
    void ClearAll();

    size_t GetCallCount() const { return m_Queue.size(); }
    int32_t GetPassCounter() const { return m_PassCounter; }

    // The callback of DestroyObjectDelayed.
    static void DestroyObjectCallback(Object* object, void* userData);

private:
    struct DueTimeOrder
    {
        bool operator()(const DelayedCall* a, const DelayedCall* b) const { return a->dueTime < b->dueTime; }
    };
    // Records come from the delayed-call pool, the queue's nodes from the shared node pools.
    using Queue = std::multiset<DelayedCall*, DueTimeOrder, PoolAllocator<DelayedCall*>>;
    using Iterator = Queue::iterator;

    // Null when the heap is exhausted.
    static DelayedCall* NewCall(const DelayedCall& call);
    static void FreeCall(DelayedCall* call);
    void Insert(const DelayedCall& call);
    // Erases the entry, first moving the cursor past it when it points there; answers the entry after it.
    Iterator Remove(Iterator entry);
    void RemoveAndCleanup(Iterator entry);
    // Removes, with cleanup, every entry of the object that the predicate accepts.
    template <class Predicate> void CancelMatching(int32_t instanceID, Predicate accepts);

    Queue m_Queue;
    // The entry the running pass visits next; the end outside a pass.
    Iterator m_Cursor = m_Queue.end();
    int32_t m_PassCounter = 0;
};

// The global delayed-call manager; the slot is not checked.
DelayedCallManager& GetDelayedCallManager();

// Destroys the object (null allowed) after the delay, in a pass of mode 3.
void DestroyObjectDelayed(Object* object, float delay);
