// What the GUI manager asks of the script runtime: a script behaviour's GUI pass, the managed
// window pass, and the managed tab-search and keyboard-control methods. The script bridge
// installs the hooks when the runtime starts, so the GUI works without depending on the
// runtime library.
#pragma once

#include <cstdint>

class Behaviour;
struct InputEvent;

class GUIScriptHooks
{
public:
    virtual ~GUIScriptHooks() = default;

    // The behaviour's useGUILayout flag.
    virtual bool GetUseGUILayout(Behaviour& behaviour) = 0;
    // One GUI pass of the behaviour's OnGUI over a managed copy of the event; the native event
    // is not changed. True when the pass used the event; false when the behaviour has no
    // instance or no OnGUI, or the pass ended in an exception other than the GUI's own exit.
    virtual bool DoGUI(Behaviour& behaviour, const InputEvent& event, bool useLayout, bool layoutFlag,
                       bool doWindows, int32_t skinMode) = 0;
    // The managed window system's pass over a managed copy of the event; true when it used the
    // event. Nothing and false while the window system is missing.
    virtual bool DoWindows(const InputEvent& event, int32_t skinMode, bool flag) = 0;
    // The managed tab search and keyboard control; each is skipped when the runtime lacks it.
    virtual void BeginTabControlSearch() = 0;
    virtual void EndTabControlSearch(int32_t direction) = 0;
    virtual void SetKeyboardControl(int32_t controlID) = 0;
};

// Null while the managed runtime is not running.
GUIScriptHooks* GetGUIScriptHooks();
void SetGUIScriptHooks(GUIScriptHooks* hooks);
