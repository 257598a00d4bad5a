// The script runtime's side of the GUI dispatch: script behaviours' GUI passes, the managed
// window pass and the tab-search and keyboard-control methods, installed at runtime start.
#pragma once

#include "Runtime/GUI/GUIScriptHooks.h"
#include "Runtime/Mono/MonoIncludes.h"

class MonoGUIScriptHooks : public GUIScriptHooks
{
public:
    bool GetUseGUILayout(Behaviour& behaviour) override;
    bool DoGUI(Behaviour& behaviour, const InputEvent& event, bool useLayout, bool layoutFlag, bool doWindows,
               int32_t skinMode) override;
    bool DoWindows(const InputEvent& event, int32_t skinMode, bool flag) override;
    void BeginTabControlSearch() override;
    void EndTabControlSearch(int32_t direction) override;
    void SetKeyboardControl(int32_t controlID) override;
};

MonoGUIScriptHooks& GetMonoGUIScriptHooks();

// GUIUtility.EndGUIFromException(exception): true when the exception is the GUI's own early
// exit of a pass; false when it is not, when the method is missing or when it throws itself.
bool EndGUIFromException(MonoObject* exception);
