// The timer queue: scheduling, the passes, cancellation and clean-up.
#include "Runtime/GameCode/DelayedCallManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <new>
#include <vector>

// With 8-byte pointers the fields take 16 + 24 + 12 = 52 bytes, padded to 56, so one more trailing
// int32_t fits but another pointer breaks the build.
static_assert(sizeof(DelayedCall) <= 56, "delayed-call records must fit the 56-byte blocks of their pool");

namespace
{
void RunCleanup(const DelayedCall& call)
{
    // Null user data skips the cleanup even when one was given, so cleanup functions may
    // dereference their argument.
    if (call.cleanup != nullptr && call.userData != nullptr)
        call.cleanup(call.userData);
}
} // namespace

DelayedCallManager::~DelayedCallManager()
{
    ClearAll();
}

DelayedCall* DelayedCallManager::NewCall(const DelayedCall& call)
{
    // The pool reports an exhausted heap itself.
    void* memory = GetDelayedCallNodePool().Allocate(sizeof(DelayedCall));
    return memory != nullptr ? new (memory) DelayedCall(call) : nullptr;
}

void DelayedCallManager::Insert(const DelayedCall& call)
{
    // A failed allocation must not enter the queue, whose ordering dereferences the pointers it
    // compares.
    if (DelayedCall* record = NewCall(call))
        m_Queue.insert(record);
}

void DelayedCallManager::FreeCall(DelayedCall* call)
{
    // No destructor call is needed: the record holds only plain numbers and pointers.
    GetDelayedCallNodePool().Deallocate(call);
}

void DelayedCallManager::ScheduleCall(DelayedCallback callback, Object* object, float delay, void* userData,
                                      float repeatRate, DelayedCallCleanup cleanup, int32_t modeMask)
{
    const TimeManager& time = GetTimeManager();
    DelayedCall call;
    // At time 10 a delay of 0 gives 9 and a delay of 0.5 gives 10.5. Update narrows the clock to
    // float as well, so both sides of its comparison are rounded alike.
    call.dueTime = static_cast<float>(static_cast<double>(delay == 0.0f ? -1.0f : delay) + time.GetCurTime());
    call.earliestFrame = (modeMask & kNotBeforeNextFrame) != 0 ? time.GetFrameCount() + 1 : -1;
    call.repeatRate = repeatRate;
    // A negative rate also repeats: each run moves the due time further into the past, so the call
    // stays due and acts as a poll.
    call.repeat = repeatRate != 0.0f ? 1 : 0;
    call.userData = userData;
    call.callback = callback;
    call.cleanup = cleanup;
    // The ID is kept instead of the pointer so that an object destroyed in the meantime is noticed
    // at the lookup.
    call.object = object != nullptr ? object->GetInstanceID() : 0;
    call.modeMask = modeMask;
    call.schedulingPass = m_PassCounter;
    Insert(call);
}

void DelayedCallManager::Update(int32_t passMask)
{
    const TimeManager& time = GetTimeManager();
    const float now = static_cast<float>(time.GetCurTime());
    const int32_t frame = time.GetFrameCount();
    // Raised before the walk, so calls scheduled by callbacks carry this pass's number and are
    // held back, while those scheduled between passes carry an older one.
    ++m_PassCounter;

    Iterator entry = m_Queue.begin();
    while (entry != m_Queue.end())
    {
        DelayedCall& call = **entry;
        // Everything after a call that is not due yet is later still.
        if (call.dueTime > now)
            break;
        // Saved before any callback runs; Remove moves it on if a callback cancels that entry, and
        // insertions leave it valid.
        m_Cursor = std::next(entry);
        // A call that fails a test here stays queued and is only stepped over.
        if ((call.modeMask & passMask) != 0 && call.schedulingPass != m_PassCounter && frame >= call.earliestFrame)
        {
            // Only objects that are alive: a pass never loads anything from a file.
            Object* object = InstanceIDToObject(call.object);
            if (object == nullptr)
                RemoveAndCleanup(entry);
            else if (call.repeat != 0)
            {
                // The copy is queued before the call runs, so the callback can cancel it.
                DelayedCall next = call;
                // Counted from the old due time, not from now: due at 0.25 with rate 0.25, it
                // moves to 0.5 even if the clock shows 1.0. The copy keeps its schedulingPass, so
                // it can run again in this pass if it sorts behind the cursor.
                next.dueTime += next.repeatRate;
                if ((next.modeMask & kNotBeforeNextFrame) != 0)
                    next.earliestFrame = frame + 1;
                Insert(next);
                // No cleanup here, since the queued copy still uses the same user data.
                Remove(entry);
                next.callback(object, next.userData);
            }
            else
            {
                // Copied because Remove frees the record, and removed before the callback so that
                // a cancellation inside it cannot clean up the same user data twice.
                const DelayedCall finished = call;
                Remove(entry);
                finished.callback(object, finished.userData);
                RunCleanup(finished);
            }
        }
        // Callbacks may have removed entries; the cursor was moved past them.
        entry = m_Cursor;
    }
    m_Cursor = m_Queue.end();
}

DelayedCallManager::Iterator DelayedCallManager::Remove(Iterator entry)
{
    if (m_Cursor == entry)
        ++m_Cursor;
    DelayedCall* call = *entry;
    Iterator next = m_Queue.erase(entry);
    FreeCall(call);
    return next;
}

void DelayedCallManager::RemoveAndCleanup(Iterator entry)
{
    const DelayedCall call = **entry;
    Remove(entry);
    RunCleanup(call);
}

template <class Predicate> void DelayedCallManager::CancelMatching(int32_t instanceID, Predicate accepts)
{
    // All matching entries leave the queue before any cleanup runs, so a cleanup that cancels
    // or schedules calls cannot disturb the walk.
    std::vector<DelayedCall> removed;
    Iterator entry = m_Queue.begin();
    while (entry != m_Queue.end())
    {
        const DelayedCall& call = **entry;
        if (call.object == instanceID && accepts(call))
        {
            removed.push_back(call);
            entry = Remove(entry);
        }
        else
            ++entry;
    }
    for (const DelayedCall& call : removed)
        RunCleanup(call);
}

bool DelayedCallManager::HasDelayedCall(Object* object, DelayedCallback callback, DelayedCallMatcher matcher,
                                        void* matchData) const
{
    // Null maps to ID 0, as in ScheduleCall, so calls without an object can be found too.
    const int32_t instanceID = object != nullptr ? object->GetInstanceID() : 0;
    for (const DelayedCall* call : m_Queue)
    {
        if (call->object == instanceID && call->callback == callback &&
            (matcher == nullptr || matcher(call->userData, matchData)))
            return true;
    }
    return false;
}

void DelayedCallManager::CancelCalls(Object* object, DelayedCallback callback, DelayedCallMatcher matcher,
                                     void* matchData)
{
    CancelMatching(object != nullptr ? object->GetInstanceID() : 0, [&](const DelayedCall& call) {
        return call.callback == callback && (matcher == nullptr || matcher(call.userData, matchData));
    });
}

void DelayedCallManager::CancelCallsOfObject(Object* object)
{
    CancelMatching(object != nullptr ? object->GetInstanceID() : 0, [](const DelayedCall&) { return true; });
}

void DelayedCallManager::CancelCallsByCallbacks(Object* object, DelayedCallback callbackA, DelayedCallback callbackB)
{
    CancelMatching(object != nullptr ? object->GetInstanceID() : 0,
                   [&](const DelayedCall& call) { return call.callback == callbackA || call.callback == callbackB; });
}

void DelayedCallManager::ClearAll()
{
    // Taken out of the queue first: a cleanup may schedule or cancel calls.
    Queue pending;
    pending.swap(m_Queue);
    // The old cursor may belong to the entries swapped out, so it is set anew.
    m_Cursor = m_Queue.end();
    for (DelayedCall* call : pending)
    {
        RunCleanup(*call);
        FreeCall(call);
    }
}

void DelayedCallManager::DestroyObjectCallback(Object* object, void* /*userData*/)
{
    DestroyObjectNow(object);
}

DelayedCallManager& GetDelayedCallManager()
{
    return *static_cast<DelayedCallManager*>(GetManagerFromContext(ManagerContext::kDelayedCallManager));
}

void DestroyObjectDelayed(Object* object, float delay)
{
    GetDelayedCallManager().ScheduleCall(&DelayedCallManager::DestroyObjectCallback, object, delay, nullptr, 0.0f,
                                         nullptr, kRunFixedFrameRate | kRunDynamicFrameRate);
}
