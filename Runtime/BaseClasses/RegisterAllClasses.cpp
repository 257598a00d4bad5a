// The registration of every engine class, in the engine's fixed order of class IDs.
// Only the callback table matters afterwards: it is walked in class-ID order. Compiled into the
// render library, the lowest that links every class named here.
#include "Runtime/BaseClasses/ClassRegistry.h"

#include "Runtime/BaseClasses/BaseBehaviourManager.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/FixedBehaviourManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/LateBehaviourManager.h"
#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/UpdateManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/ScriptMapper.h"

namespace
{
// Filter is a class of the file format only: no engine class derives from it and nothing can
// be produced from it, but files and scripts find it by name and ID.
void RegisterFilterClass()
{
    if (FindClassInfo(ClassID::Component) == nullptr)
        Component::RegisterClass();
    RegisterClassInfo(ClassID::Filter, ClassID::Component, "Filter", sizeof(Component), nullptr, true);
}
} // namespace

void RegisterAllClasses()
{
    SetMaxClassID(ClassID::kMaxClassIDBound);
    RegisterClassCallbacksOf<GameObject>();
    RegisterClassCallbacksOf<Component>();
    RegisterClassCallbacks(ClassID::Filter, &RegisterFilterClass, nullptr, nullptr);
    RegisterClassCallbacksOf<LevelGameManager>();
    RegisterClassCallbacksOf<Transform>();
    RegisterClassCallbacksOf<TimeManager>();
    RegisterClassCallbacksOf<GlobalGameManager>();
    RegisterClassCallbacksOf<BehaviourManager>();
    RegisterClassCallbacksOf<Behaviour>();
    RegisterClassCallbacksOf<GameManager>();
    RegisterClassCallbacksOf<EditorExtension>();
    RegisterClassCallbacksOf<BaseBehaviourManager>();
    RegisterClassCallbacksOf<LateBehaviourManager>();
    RegisterClassCallbacksOf<FixedBehaviourManager>();
    RegisterClassCallbacksOf<NotificationManager>();
    RegisterClassCallbacksOf<UpdateManager>();
    RegisterClassCallbacksOf<TagManager>();
    RegisterClassCallbacksOf<ScriptMapper>();
    RegisterClassCallbacksOf<DelayedCallManager>();
    RegisterClassCallbacksOf<BuildSettings>();
    RegisterClassCallbacksOf<AssetBundle>();
    RegisterClassCallbacksOf<NamedObject>();
    RegisterClassCallbacksOf<ResourceManager>();
    RegisterClassCallbacksOf<RenderSettings>(&RenderSettings::InitializeClass);
    RegisterClassCallbacksOf<PreloadData>();
    RegisterClassCallbacksOf<LightmapSettings>();
    GetLevelLoadHooks().mergeAdditiveLightmaps = &MergeAdditiveLightmaps;
}
