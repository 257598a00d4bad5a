// The mouse-message pass, through the managed sender of the engine assembly.
#include "Runtime/Mono/MouseMessages.h"

#include "Runtime/Mono/MonoManager.h"

void SendMouseEvents()
{
    const MonoManager* manager = GetMonoManagerPtr();
    if (manager != nullptr && manager->GetEngineImage() != nullptr)
        manager->CallStaticMethodByName("MouseMessageSender", "SendMouseEvents", nullptr);
}
