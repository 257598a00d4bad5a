// The animation manager's update pass and the firing of animation events.
#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationScriptHooks.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"

AnimationManager::~AnimationManager()
{
    m_FrameList.Clear();
    m_PhysicsList.Clear();
}

void AnimationManager::Update()
{
    const TimeManager& time = GetTimeManager();
    const double now = time.GetCurTime();
    AnimationUpdateList& list = time.IsInsideFixedStep() ? m_PhysicsList : m_FrameList;

    // Each node goes back into the list before its component updates, so a component that
    // leaves the list during its update unlinks itself, and one that joins is first updated
    // at the next pass.
    AnimationUpdateList pending;
    pending.Swap(list);
    while (AnimationUpdateNode* node = pending.Front())
    {
        list.PushBack(*node);
        // Loads run two components ahead: the node after next (whose line holds its component
        // pointer) and the fields of the next component, whose node was asked for one pass ago.
        if (const AnimationUpdateNode* next = pending.Front())
        {
            __builtin_prefetch(next->GetNext());
            next->GetData()->PrefetchForUpdate();
        }
        node->GetData()->UpdateAnimation(now);
    }
}

AnimationManager& GetAnimationManager()
{
    return *static_cast<AnimationManager*>(GetManagerFromContext(ManagerContext::kAnimationManager));
}

bool FireAnimationEvent(AnimationEvent& event, AnimationState* state, Component& component)
{
    AnimationScriptHooks* hooks = IfInstalled(GetAnimationScriptHooks());
    const int32_t gameObjectID = component.GetGameObjectInstanceID();
    GameObject* gameObject = component.GetGameObjectPtr();
    if (hooks == nullptr || gameObject == nullptr || !gameObject->IsActive())
        return true;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        if (gameObject->GetComponentClassIDAtIndex(i) != ClassID::MonoBehaviour)
            continue;
        event.stateSender = state;
        hooks->callAnimationEvent(gameObject->GetComponentAtIndex(i), event);
        event.stateSender = nullptr;
        // A script may have destroyed the game object it runs on.
        gameObject = dynamic_pptr_cast<GameObject*>(InstanceIDToObject(gameObjectID));
        if (gameObject == nullptr)
            break;
    }
    return true;
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(AnimationManager)
