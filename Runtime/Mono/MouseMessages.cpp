// The mouse-message pass, through the managed sender of the engine assembly.
#include "Runtime/Mono/MouseMessages.h"

#include "Runtime/Mono/MonoManager.h"

namespace
{
// Looked up once per engine image rather than by name every frame; a reloaded assembly gets
// its method found again.
MonoMethod* SendMouseEventsMethod(const MonoManager& manager)
{
    static MonoImage* image = nullptr;
    static MonoMethod* method = nullptr;
    MonoImage* engine = manager.GetEngineImage();
    if (engine != image)
    {
        image = engine;
        method =
            engine != nullptr ? manager.FindMethodInEngineNamespaces("MouseMessageSender", "SendMouseEvents") : nullptr;
    }
    return method;
}
} // namespace

void SendMouseEvents()
{
    if (const MonoManager* manager = GetMonoManagerPtr())
        MonoManager::CallStaticMethod(SendMouseEventsMethod(*manager), nullptr);
}
