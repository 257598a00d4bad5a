// Queueing and dispatch of GUI events to the script behaviours with OnGUI.
#include "Runtime/GUI/GUIManager.h"

#include <algorithm>
#include <memory>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GUI/GUIScriptHooks.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
// Queues input events and hands them, and the repaint, to the registered behaviours through the
// script hooks. DoGUIEvent first calls the behaviours that do without GUI layout, then runs a
// layout pass in which the others report their depth. The records sorted from that pass drive the
// real event: input walks them from the lowest depth up until something uses it, and the repaint
// walks them the other way so that the lowest depth is drawn last. Behaviours are held by instance
// ID and resolved again before each call, because scripts may destroy or unregister one another.
std::unique_ptr<GUIManager>& ManagerInstance()
{
    static std::unique_ptr<GUIManager> instance;
    return instance;
}

double RealtimeSinceStartup()
{
    auto* time = static_cast<TimeManager*>(LookupManagerFromContext(ManagerContext::kTimeManager));
    return time != nullptr ? time->GetRealtimeSinceStartup() : 0.0;
}

bool IsMouseButtonEvent(int32_t type)
{
    return type == GUIManager::kMouseDown || type == GUIManager::kMouseUp;
}
} // namespace

void GUIManager::Create()
{
    ManagerInstance() = std::make_unique<GUIManager>();
}

void GUIManager::Destroy()
{
    ManagerInstance().reset();
}

GUIManager* GetGUIManagerPtr()
{
    return ManagerInstance().get();
}

GUIManager& GetGUIManager()
{
    // Dereferences without a check, so it may be called only between Create and Destroy;
    // GetGUIManagerPtr suits callers that can run outside that span.
    return *ManagerInstance();
}

void GUIManager::AddGUIBehaviour(ListNode<Behaviour>& node)
{
    m_GUIBehaviours.PushBack(node);
}

void GUIManager::QueueEvent(const InputEvent& event)
{
    if (event.type == kMouseMove)
    {
        // Moves are not dispatched on their own; they only refresh the event that Repaint copies,
        // so the repaint sees the latest mouse state.
        m_LastEvent = event;
        return;
    }
    if (event.type == kIgnore)
        return;
    if (event.type == kMouseDown || event.type == kMouseUp || event.type == kKeyDown)
        m_CursorFlashTime = static_cast<float>(RealtimeSinceStartup());
    m_LastEvent = event;
    m_EventQueue.push_back(event);
}

void GUIManager::SendQueuedEvents()
{
    while (!m_EventQueue.empty())
    {
        // The event leaves the queue before its dispatch, so a script that queues more only
        // appends to the deque and the loop picks those up in the same call.
        InputEvent event = std::move(m_EventQueue.front());
        m_EventQueue.pop_front();
        DoGUIEvent(event, true);
    }
}

void GUIManager::Repaint()
{
    // A text field drawn in this pass sets the flag again.
    if (auto* input = static_cast<InputManager*>(LookupManagerFromContext(ManagerContext::kInputManager)))
        input->SetTextFieldInput(false);
    InputEvent event = m_LastEvent;
    event.type = kRepaint;
    DoGUIEvent(event, false);
}

bool GUIManager::CurrentScriptHasKeyboardFocus() const
{
    // The current ID is 0 outside DoGUIForBehaviour, and the first test keeps that from matching a
    // keyboard ID that is also 0.
    return m_CurrentBehaviourInstanceID != 0 && m_CurrentBehaviourInstanceID == m_KeyboardScriptInstanceID;
}

Behaviour* GUIManager::ResolveRegistered(int32_t instanceID)
{
    auto* behaviour = dynamic_pptr_cast<Behaviour*>(InstanceIDToObject(instanceID));
    if (behaviour == nullptr)
        return nullptr;
    // A live object is not enough: a behaviour that has left its managers still resolves by ID but
    // is no longer in this list.
    for (ListNode<Behaviour>& node : m_GUIBehaviours)
    {
        if (node.GetData() == behaviour)
            return behaviour;
    }
    return nullptr;
}

void GUIManager::SnapshotBehaviours()
{
    m_Snapshot.clear();
    for (ListNode<Behaviour>& node : m_GUIBehaviours)
    {
        if (node.GetData() != nullptr)
            m_Snapshot.push_back(node.GetData()->GetInstanceID());
    }
}

void GUIManager::BeginBehaviourCall()
{
    // Defaults for a script that sets neither value; the script API overwrites them during the
    // call, and RunLayoutPass reads them right after it.
    m_Depth = 1;
    m_HasKeyboardControl = false;
}

void GUIManager::DoGUIEvent(InputEvent& event, bool fromQueue)
{
    if (m_GUIBehaviours.IsEmpty())
    {
        m_MouseUsed = false;
        return;
    }
    GUIScriptHooks* hooks = IfInstalled(GetGUIScriptHooks());
    // Saved because the layout pass overwrites event.type; it is put back before the real
    // dispatch.
    const int32_t incomingType = event.type;
    int32_t tabDirection = 0;
    if (incomingType == kKeyDown && (event.character == kTabCharacter || event.character == kBackTabCharacter))
    {
        tabDirection = (event.modifiers & kShiftModifier) != 0 ? -1 : 1;
        if (hooks != nullptr)
            hooks->beginTabControlSearch();
    }

    // Behaviours may join or leave while the walk calls scripts: the walk goes over a snapshot
    // of instance IDs and passes over those that are gone or no longer registered.
    SnapshotBehaviours();
    m_LayoutBehaviours.clear();
    for (int32_t instanceID : m_Snapshot)
    {
        Behaviour* behaviour = ResolveRegistered(instanceID);
        if (behaviour == nullptr || hooks == nullptr)
            continue;
        if (hooks->getUseGUILayout(*behaviour))
        {
            m_LayoutBehaviours.push_back(instanceID);
            continue;
        }
        // Behaviours without GUI layout get this single call with the incoming event, in
        // registration order and ahead of the depth-sorted ones.
        BeginBehaviourCall();
        hooks->doGUI(*behaviour, event, false, false, false, 0);
    }
    if (m_LayoutBehaviours.empty())
        return;

    RunLayoutPass(event);
    event.type = incomingType;
    bool used = false;
    if (fromQueue)
        used = DispatchInput(event);
    else
        DispatchRepaint(event);
    // Only a Tab key press that neither the windows nor a layout behaviour used gets here, with -1
    // when Shift was held and 1 otherwise.
    if (tabDirection != 0 && !used && hooks != nullptr)
        hooks->endTabControlSearch(tabDirection);
}

void GUIManager::RunLayoutPass(InputEvent& event)
{
    GUIScriptHooks* hooks = IfInstalled(GetGUIScriptHooks());
    event.type = kLayout;
    DoWindows(event, 0, false);
    m_SortedRecords.clear();
    const size_t collected = m_LayoutBehaviours.size();
    size_t resolved = 0;
    for (int32_t instanceID : m_LayoutBehaviours)
    {
        Behaviour* behaviour = ResolveRegistered(instanceID);
        if (behaviour == nullptr)
            continue;
        // Counted before the call so that the last one can match: with three collected and all
        // alive, the third call compares 3 with 3. If the second is gone, the third compares 2
        // with 3 and no behaviour lays out the windows.
        ++resolved;
        BeginBehaviourCall();
        // Only the last behaviour lays out the windows, and only when every one resolved.
        hooks->doGUI(*behaviour, event, true, true, resolved == collected, 0);
        m_SortedRecords.push_back({m_Depth, instanceID, m_HasKeyboardControl});
    }
    // The stable sort keeps registration order among equal depths, so scripts that leave the
    // default depth of 1 do not swap places between frames.
    std::stable_sort(m_SortedRecords.begin(), m_SortedRecords.end(),
                     [](const GUIObjectRecord& a, const GUIObjectRecord& b) { return a.depth < b.depth; });
    ChooseKeyboardOwner();
}

void GUIManager::ChooseKeyboardOwner()
{
    // The present owner keeps the keyboard as long as it took part in this layout pass; otherwise
    // the record with the lowest depth takes over, or 0 when there is none.
    for (const GUIObjectRecord& record : m_SortedRecords)
    {
        if (record.instanceID == m_KeyboardScriptInstanceID)
            return;
    }
    m_KeyboardScriptInstanceID = m_SortedRecords.empty() ? 0 : m_SortedRecords.front().instanceID;
}

bool GUIManager::DispatchInput(InputEvent& event)
{
    if (IsMouseButtonEvent(event.type))
        m_MouseUsed = false;
    bool used = false;
    bool windowsDone = false;
    const size_t count = m_SortedRecords.size();
    for (size_t i = 0; i < count && !used; ++i)
    {
        // A script that dispatches an event itself rebuilds the records: each is copied before
        // its call and the walk stops when the list changed under it.
        const GUIObjectRecord record = m_SortedRecords[i];
        bool doWindows = false;
        // Windows sit between depths 0 and 1. With depths -1, 0, 1, 2 the first two behaviours see
        // the event before the windows do, and the windows are asked just ahead of the third. If
        // no depth reaches 1, they are asked ahead of the last record.
        if (!windowsDone && (i + 1 == count || record.depth >= 1))
        {
            windowsDone = true;
            used = DoWindows(event, 0, false);
            if (used)
                break;
            doWindows = true;
        }
        used = DoGUIForBehaviour(record, event, doWindows);
        if (m_SortedRecords.size() != count)
            break;
    }
    if (event.type == kMouseDown && !used)
    {
        // Clicking empty space drops keyboard focus.
        if (GUIScriptHooks* hooks = IfInstalled(GetGUIScriptHooks()))
            hooks->setKeyboardControl(0);
    }
    // Combined with the present value because a script may have set the flag itself through
    // SetMouseUsed during the walk.
    if (IsMouseButtonEvent(event.type))
        m_MouseUsed = m_MouseUsed || used;
    return used;
}

void GUIManager::DispatchRepaint(InputEvent& event)
{
    m_MouseUsed = false;
    DoWindows(event, 0, false);
    bool windowsGiven = false;
    const size_t count = m_SortedRecords.size();
    for (size_t walked = 0; walked < count; ++walked)
    {
        const size_t index = count - 1 - walked;
        const GUIObjectRecord record = m_SortedRecords[index];
        // The windows are drawn at the end of the pass of the last behaviour behind them.
        const bool last = index == 0;
        // Mirrors the input order: with depths -1, 0, 1, 2 the walk draws 2, then 1 together with
        // the windows, because the next record has depth 0, and then 0 and -1 on top of them.
        const bool doWindows = !windowsGiven && (last || m_SortedRecords[index - 1].depth <= 0);
        windowsGiven = windowsGiven || doWindows;
        DoGUIForBehaviour(record, event, doWindows);
        if (m_SortedRecords.size() != count)
            break;
    }
}

bool GUIManager::DoWindows(const InputEvent& event, int32_t skinMode, bool flag)
{
    // Cleared before the hook runs, so a value read afterwards belongs to this event and not to an
    // earlier one.
    m_DidGUIWindowsEatLastEvent = false;
    GUIScriptHooks* hooks = IfInstalled(GetGUIScriptHooks());
    return hooks != nullptr && hooks->doWindows(event, skinMode, flag);
}

bool GUIManager::DoGUIForBehaviour(const GUIObjectRecord& record, const InputEvent& event, bool doWindows)
{
    GUIScriptHooks* hooks = IfInstalled(GetGUIScriptHooks());
    Behaviour* behaviour = ResolveRegistered(record.instanceID);
    if (hooks == nullptr || behaviour == nullptr)
        return false;
    // Set only around the hook call, so that CurrentScriptHasKeyboardFocus can tell which script
    // is asking.
    m_CurrentBehaviourInstanceID = record.instanceID;
    const bool used = hooks->doGUI(*behaviour, event, true, true, doWindows, 0);
    m_CurrentBehaviourInstanceID = 0;
    return used;
}
