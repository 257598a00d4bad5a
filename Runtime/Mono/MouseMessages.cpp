// The mouse-message pass, through the managed sender of the engine assembly.
#include "Runtime/Mono/MouseMessages.h"

#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/ManagedModules.h"
#include "Runtime/Mono/MonoManager.h"

namespace
{
// Looked up once per engine image rather than by name every frame; a reloaded assembly gets
// its method found again.
const ManagedMethodCall& SendMouseEventsMethod(const MonoManager& manager)
{
    static MonoImage* image = nullptr;
    static ManagedMethodCall sender;
    MonoImage* engine = manager.GetEngineImage();
    if (engine != image)
    {
        image = engine;
        sender.method =
            engine != nullptr ? manager.FindMethodInEngineNamespaces("MouseMessageSender", "SendMouseEvents") : nullptr;
        sender.invoker = GetMethodInvoker(sender.method);
    }
    return sender;
}
} // namespace

void SendMouseEvents()
{
    const MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return;
    const ManagedMethodCall& sender = SendMouseEventsMethod(*manager);
    if (sender.method == nullptr)
        return;
    // The direct entry skips the runtime's look-up of an invoke wrapper on every call.
    if (MonoObject* thrown = InvokeStaticMethodNoArgsIgnoringResult(sender.method, sender.invoker))
        LogManagedException(thrown, 0);
}
