// Runs the engine's start-up once before any GUI test, with the texture and shader classes and
// the tests' stand-in script component registered, and implements the recording hooks.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/Tests/GUITestClasses.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Input/InputClassRegistration.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"

bool RecordingGUIHooks::GetUseGUILayout(Behaviour& behaviour)
{
    return static_cast<GUITestBehaviour&>(behaviour).useLayout;
}

bool RecordingGUIHooks::DoGUI(Behaviour& behaviour, const InputEvent& event, bool useLayout, bool, bool doWindows,
                              int32_t)
{
    // The cast holds because the tests hand the manager no other behaviour class.
    GUITestBehaviour& script = static_cast<GUITestBehaviour&>(behaviour);
    // Noted before onGUI runs, so whatever the callback triggers is journalled after this pass.
    Note(script.tag + ":" + std::to_string(event.type) + (doWindows ? "w" : "") + (useLayout ? "" : " raw"));
    // Each pass reports the script's depth again, and the manager orders the scripts by it.
    GetGUIManager().SetDepth(script.depth);
    if (script.onGUI)
        script.onGUI(event);
    // One bit per event type, so types must stay below 32; a true result tells the manager that
    // the event was used.
    return (script.usesTypes & (1u << event.type)) != 0;
}

bool RecordingGUIHooks::DoWindows(const InputEvent& event, int32_t, bool)
{
    Note("windows:" + std::to_string(event.type));
    return (windowsUseTypes & (1u << event.type)) != 0;
}

std::string RecordingGUIHooks::Take()
{
    std::string journal;
    // Swapping empties the journal, so the next take starts fresh.
    journal.swap(m_Journal);
    return journal;
}

void RecordingGUIHooks::Note(const std::string& entry)
{
    // A comma goes before each entry but the first, so none trails.
    if (!m_Journal.empty())
        m_Journal += ",";
    m_Journal += entry;
}

namespace
{
void RegisterGUITestClasses()
{
    RegisterAllClasses();
    RegisterInputClasses();
    RegisterGraphicsClasses();
    RegisterShaderClasses();
    RegisterClassCallbacksOf<GUITestBehaviour>();
}

::testing::Environment* const kGUITestEnvironment = AddEngineTestEnvironment(&RegisterGUITestClasses);
} // namespace
