// The registration of every engine class, in the engine's fixed order of class IDs.
// Only the callback table matters afterwards: it is walked in class-ID order.
#include "Runtime/BaseClasses/ClassRegistry.h"

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/NotificationManager.h"

void RegisterAllClasses()
{
    SetMaxClassID(ClassID::kMaxClassIDBound);
    RegisterClassCallbacksOf<LevelGameManager>();
    RegisterClassCallbacksOf<GlobalGameManager>();
    RegisterClassCallbacksOf<GameManager>();
    RegisterClassCallbacksOf<EditorExtension>();
    RegisterClassCallbacksOf<NotificationManager>();
}
