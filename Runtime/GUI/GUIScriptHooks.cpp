// The process-wide table of the GUI script hooks.
#include "Runtime/GUI/GUIScriptHooks.h"

GUIScriptHooks& GetGUIScriptHooks()
{
    static GUIScriptHooks hooks;
    return hooks;
}
