// The script runtime's side of the GUI dispatch: script behaviours' GUI passes, the managed
// window pass and the tab-search and keyboard-control methods, installed at runtime start.
#pragma once

#include "Runtime/GUI/GUIScriptHooks.h"
#include "Runtime/Mono/MonoIncludes.h"

class MonoGUIScriptHooks
{
public:
    bool GetUseGUILayout(Behaviour& behaviour);
    bool DoGUI(Behaviour& behaviour, const InputEvent& event, bool useLayout, bool layoutFlag, bool doWindows,
               int32_t skinMode);
    bool DoWindows(const InputEvent& event, int32_t skinMode, bool flag);
    void BeginTabControlSearch();
    void EndTabControlSearch(int32_t direction);
    void SetKeyboardControl(int32_t controlID);
};

MonoGUIScriptHooks& GetMonoGUIScriptHooks();

// GUIUtility.EndGUIFromException(exception): true when the exception is the GUI's own early
// exit of a pass; false when it is not, when the method is missing or when it throws itself.
bool EndGUIFromException(MonoObject* exception);
