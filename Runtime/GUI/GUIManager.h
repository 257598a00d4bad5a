// The GUI manager: the script behaviours that have an OnGUI method, the queue of input events
// from the input front, and the dispatch of every event and of the repaint through a layout
// pass and the behaviours' GUI passes in depth order.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "Runtime/Input/InputEvent.h"
#include "Runtime/Utilities/LinkedList.h"

class Behaviour;

class GUIManager
{
public:
    // Event types the dispatch looks at.
    enum EventType : int32_t
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kKeyDown = 4,
        kRepaint = 7,
        kLayout = 8,
        kIgnore = 11,
        kUsed = 12,
    };
    static constexpr int32_t kShiftModifier = 1;
    static constexpr uint16_t kTabCharacter = 9;
    static constexpr uint16_t kBackTabCharacter = 25;

    // One behaviour's place in the depth order of the last layout pass. The behaviour is kept
    // by instance ID and resolved before each call, so a script that destroys another during
    // its pass leaves no dangling record.
    struct GUIObjectRecord
    {
        int32_t depth = 1;
        int32_t instanceID = 0;
        bool hasKeyboardControl = false;
    };

    static void Create();
    static void Destroy();

    // Links the node of a behaviour whose script has OnGUI; the node unlinks itself when the
    // behaviour leaves its managers.
    void AddGUIBehaviour(ListNode<Behaviour>& node);
    // Called by the input front for every GUI-relevant input event.
    void QueueEvent(const InputEvent& event);
    // Once per frame in the player loop's input stage; events queued meanwhile are handled too.
    void SendQueuedEvents();
    // After all cameras have rendered, on frames that render.
    void Repaint();
    // Dispatches one event: fromQueue true for input, false for the repaint.
    void DoGUIEvent(InputEvent& event, bool fromQueue);
    bool DoWindows(const InputEvent& event, int32_t skinMode, bool flag);
    bool DoGUIForBehaviour(const GUIObjectRecord& record, const InputEvent& event, bool doWindows);

    // State the script API reads and writes.
    int32_t GetDepth() const { return m_Depth; }
    void SetDepth(int32_t depth) { m_Depth = depth; }
    bool GetMouseUsed() const { return m_MouseUsed; }
    void SetMouseUsed(bool used) { m_MouseUsed = used; }
    bool GetDidGUIWindowsEatLastEvent() const { return m_DidGUIWindowsEatLastEvent; }
    void SetDidGUIWindowsEatLastEvent(bool eaten) { m_DidGUIWindowsEatLastEvent = eaten; }
    bool GetHasKeyboardControl() const { return m_HasKeyboardControl; }
    // Whatever is passed: taking keyboard control is the only change a script can make.
    void SetHasKeyboardControl() { m_HasKeyboardControl = true; }
    int32_t GetKeyboardScriptInstanceID() const { return m_KeyboardScriptInstanceID; }
    void SetKeyboardScriptInstanceID(int32_t instanceID) { m_KeyboardScriptInstanceID = instanceID; }
    bool CurrentScriptHasKeyboardFocus() const;
    int32_t GetKeyboardDirection() const { return m_KeyboardDirection; }
    void SetKeyboardDirection(int32_t direction) { m_KeyboardDirection = direction; }
    float GetCursorFlashTime() const { return m_CursorFlashTime; }
    const InputEvent& GetLastEvent() const { return m_LastEvent; }
    const std::vector<GUIObjectRecord>& GetSortedRecords() const { return m_SortedRecords; }
    size_t GetQueuedEventCount() const { return m_EventQueue.size(); }

private:
    // The behaviour of a still-registered GUI node with that instance ID, or null.
    Behaviour* ResolveRegistered(int32_t instanceID);
    void SnapshotBehaviours();
    void RunLayoutPass(InputEvent& event);
    void ChooseKeyboardOwner();
    bool DispatchInput(InputEvent& event);
    void DispatchRepaint(InputEvent& event);
    void BeginBehaviourCall();

    ListHead<Behaviour> m_GUIBehaviours;
    std::deque<InputEvent> m_EventQueue;
    int32_t m_Depth = 1;
    bool m_MouseUsed = false;
    bool m_DidGUIWindowsEatLastEvent = false;
    std::vector<GUIObjectRecord> m_SortedRecords;
    bool m_HasKeyboardControl = false;
    int32_t m_KeyboardDirection = 0;
    float m_CursorFlashTime = 0.0f;
    InputEvent m_LastEvent;
    int32_t m_KeyboardScriptInstanceID = 0;
    // The behaviour whose OnGUI runs now, by instance ID; 0 for none.
    int32_t m_CurrentBehaviourInstanceID = 0;
    // Reused scratch lists of the dispatch, so a frame allocates nothing once they have grown.
    std::vector<int32_t> m_Snapshot;
    std::vector<int32_t> m_LayoutBehaviours;
};

// Null before Create and after Destroy.
GUIManager* GetGUIManagerPtr();
GUIManager& GetGUIManager();
