// Stand-ins for the GUI manager tests: a script component under the script class ID (the
// script runtime is not linked here) and recording hooks in place of the script bridge.
#pragma once

#include <functional>
#include <string>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/GUI/GUIScriptHooks.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Utilities/LinkedList.h"

class GUITestBehaviour : public Behaviour
{
    VORIX_OBJECT_CLASS_WITH_ID(GUITestBehaviour, Behaviour, ClassID::MonoBehaviour, false)

public:
    GUITestBehaviour(BaseAllocator* allocator, ObjectCreationMode mode) : Behaviour(allocator, mode), guiNode(this) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}

    ListNode<Behaviour> guiNode;
    std::string tag;
    bool useLayout = true;
    // The GUI depth the script sets in each of its passes.
    int32_t depth = 1;
    // The event types (bit per type) the script uses.
    uint32_t usesTypes = 0;
    // Run inside each of its passes.
    std::function<void(const InputEvent&)> onGUI;
};

// Writes one journal entry per call: "tag:type" with "w" when the pass draws the windows
// and " raw" for a call outside automatic layout; "windows:type", "tab+", "tab<direction>"
// and "focus<id>" for the managed window, tab-search and keyboard-control calls.
class RecordingGUIHooks
{
public:
    bool GetUseGUILayout(Behaviour& behaviour);
    bool DoGUI(Behaviour& behaviour, const InputEvent& event, bool useLayout, bool layoutFlag, bool doWindows,
               int32_t skinMode);
    bool DoWindows(const InputEvent& event, int32_t skinMode, bool flag);
    void BeginTabControlSearch() { Note("tab+"); }
    void EndTabControlSearch(int32_t direction) { Note("tab" + std::to_string(direction)); }
    void SetKeyboardControl(int32_t controlID) { Note("focus" + std::to_string(controlID)); }

    // The entries since the last take, comma separated.
    std::string Take();

    uint32_t windowsUseTypes = 0;

private:
    void Note(const std::string& entry);
    std::string m_Journal;
};
