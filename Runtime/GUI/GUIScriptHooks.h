// What the GUI manager asks of the script runtime: a script behaviour's GUI pass, the managed
// window pass, and the managed tab-search and keyboard-control methods. The script bridge
// installs the hooks when the runtime starts, so the GUI works without depending on the
// runtime library.
#pragma once

#include <cstdint>

#include "Runtime/Utilities/HookTable.h"

class Behaviour;
struct InputEvent;

struct GUIScriptHooks : HookTable
{
    GUIScriptHooks() : HookTable("GUIScriptHooks") {}

    // The behaviour's useGUILayout flag.
    Hook<bool(Behaviour& behaviour)> getUseGUILayout{*this, "getUseGUILayout"};
    // One GUI pass of the behaviour's OnGUI over a managed copy of the event; the native event
    // is not changed. True when the pass used the event; false when the behaviour has no
    // instance or no OnGUI, or the pass ended in an exception other than the GUI's own exit.
    Hook<bool(Behaviour& behaviour, const InputEvent& event, bool useLayout, bool layoutFlag, bool doWindows,
              int32_t skinMode)>
        doGUI{*this, "doGUI"};
    // The managed window system's pass over a managed copy of the event; true when it used the
    // event. Nothing and false while the window system is missing.
    Hook<bool(const InputEvent& event, int32_t skinMode, bool flag)> doWindows{*this, "doWindows"};
    // The managed tab search and keyboard control; each is skipped when the runtime lacks it.
    Hook<void()> beginTabControlSearch{*this, "beginTabControlSearch"};
    Hook<void(int32_t direction)> endTabControlSearch{*this, "endTabControlSearch"};
    Hook<void(int32_t controlID)> setKeyboardControl{*this, "setKeyboardControl"};
};

// The process-wide table; empty while the managed runtime is not running.
GUIScriptHooks& GetGUIScriptHooks();

// Fills every entry with the same-named member function of the bridge, which the caller
// keeps alive until it clears the table.
template <class Implementation> void InstallGUIScriptHooks(Implementation& bridge)
{
    static Implementation* installed = nullptr;
    installed = &bridge;
    GUIScriptHooks& hooks = GetGUIScriptHooks();
    hooks.SetSource(&bridge);
    hooks.getUseGUILayout = [](Behaviour& behaviour) { return installed->GetUseGUILayout(behaviour); };
    hooks.doGUI = [](Behaviour& behaviour, const InputEvent& event, bool useLayout, bool layoutFlag, bool doWindows,
                     int32_t skinMode) {
        return installed->DoGUI(behaviour, event, useLayout, layoutFlag, doWindows, skinMode);
    };
    hooks.doWindows = [](const InputEvent& event, int32_t skinMode, bool flag) {
        return installed->DoWindows(event, skinMode, flag);
    };
    hooks.beginTabControlSearch = [] { installed->BeginTabControlSearch(); };
    hooks.endTabControlSearch = [](int32_t direction) { installed->EndTabControlSearch(direction); };
    hooks.setKeyboardControl = [](int32_t controlID) { installed->SetKeyboardControl(controlID); };
}
