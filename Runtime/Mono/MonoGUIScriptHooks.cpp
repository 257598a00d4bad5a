// GUI passes of script behaviours and the managed GUI methods the GUI manager calls by name.
#include "Runtime/Mono/MonoGUIScriptHooks.h"

#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptBindingHooks.h"

namespace
{
// Gives null while no manager exists, so callers test the table first and then the method they
// need. The table is a member of the manager that each assembly load refills, so its method
// pointers are read anew for each call and not kept.
const CommonScriptingClasses* Common()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

// EndGUIFromException is not among the cached methods; it is looked up once per engine image.
MonoMethod* EndGUIFromExceptionMethod()
{
    static MonoImage* image = nullptr;
    static MonoMethod* method = nullptr;
    MonoManager* manager = GetMonoManagerPtr();
    MonoImage* engine = manager != nullptr ? manager->GetEngineImage() : nullptr;
    // Image and method change together. When the engine image goes away, the method becomes null
    // and is not left pointing into the old image. A failed lookup is remembered too and is not
    // repeated until the image changes.
    if (engine != image)
    {
        image = engine;
        method = engine != nullptr ? manager->FindEngineMethodSilent("GUIUtility", "EndGUIFromException") : nullptr;
    }
    return method;
}
} // namespace

MonoGUIScriptHooks& GetMonoGUIScriptHooks()
{
    static MonoGUIScriptHooks hooks;
    return hooks;
}

bool MonoGUIScriptHooks::GetUseGUILayout(Behaviour& behaviour)
{
    // The cast is unchecked: the caller must pass a behaviour that really is a MonoBehaviour. The
    // same holds for DoGUI below.
    return static_cast<MonoBehaviour&>(behaviour).GetUseGUILayout();
}

bool MonoGUIScriptHooks::DoGUI(Behaviour& behaviour, const InputEvent& event, bool useLayout, bool layoutFlag,
                               bool doWindows, int32_t skinMode)
{
    return static_cast<MonoBehaviour&>(behaviour).DoGUI(event, useLayout, layoutFlag, doWindows, skinMode);
}

bool MonoGUIScriptHooks::DoWindows(const InputEvent& event, int32_t skinMode, bool flag)
{
    // Without the window system there is nothing to open a pass for: a begun pass would stay open.
    const CommonScriptingClasses* common = Common();
    if (common == nullptr || common->beginGUI == nullptr || common->beginWindows == nullptr)
        return false;
    MonoObject* managedEvent = GetScriptBindingHooks().createManagedEvent(event);
    if (managedEvent == nullptr)
        return false;
    // The handle keeps the managed event reachable through both managed calls. It is freed only
    // after the used flag has been read from the event.
    const uint32_t eventHandle = mono_gchandle_new(managedEvent, 0);
    MonoObject* windowIDList = GetScriptBindingHooks().inGameWindowIDList();
    int32_t skin = skinMode;
    int32_t instanceID = 0;
    MonoBoolean useLayout = 1;
    // The runtime's invoke convention takes value types by address and objects as the pointer
    // itself, so the integers and the boolean need locals that live until the call returns.
    void* beginArguments[] = {managedEvent, &skin, &instanceID, &useLayout, windowIDList};
    CallStaticMethod(common->beginGUI, beginArguments);
    // GUI.BeginWindows takes an int32 registry key; the engine's windows are under key 0.
    int32_t windowKey = flag ? 1 : 0;
    void* windowArguments[] = {managedEvent, &skin, windowIDList, &windowKey};
    CallStaticMethod(common->beginWindows, windowArguments);
    // The native event is const here, so whether a window used the event can only be learned from
    // its managed copy.
    const bool used = GetScriptBindingHooks().isManagedEventUsed(managedEvent);
    mono_gchandle_free(eventHandle);
    return used;
}

void MonoGUIScriptHooks::BeginTabControlSearch()
{
    const CommonScriptingClasses* common = Common();
    if (common != nullptr && common->beginTabControlSearch != nullptr)
        CallStaticMethod(common->beginTabControlSearch, nullptr);
}

void MonoGUIScriptHooks::EndTabControlSearch(int32_t direction)
{
    const CommonScriptingClasses* common = Common();
    if (common == nullptr || common->endTabControlSearch == nullptr)
        return;
    void* arguments[] = {&direction};
    CallStaticMethod(common->endTabControlSearch, arguments);
}

void MonoGUIScriptHooks::SetKeyboardControl(int32_t controlID)
{
    const CommonScriptingClasses* common = Common();
    if (common == nullptr || common->setKeyboardControl == nullptr)
        return;
    void* arguments[] = {&controlID};
    CallStaticMethod(common->setKeyboardControl, arguments);
}

bool EndGUIFromException(MonoObject* exception)
{
    MonoMethod* method = EndGUIFromExceptionMethod();
    if (method == nullptr)
        return false;
    // An exception is an object reference, so it goes in directly, unlike the integer arguments
    // above, which go in by address.
    void* arguments[] = {exception};
    return IsManagedTrue(CallStaticMethod(method, arguments));
}
