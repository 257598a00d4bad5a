// The animation manager: the lists of animation components to update once per frame and, for
// components that animate physics, once per fixed step; and the firing of animation events.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LinkedList.h"

class Animation;
class AnimationState;
class Component;
struct AnimationEvent;

// The manager's lists hold the animation components through their own nodes.
using AnimationUpdateList = ListHead<Animation>;
using AnimationUpdateNode = ListNode<Animation>;

class AnimationManager : public GlobalGameManager
{
    VORIX_OBJECT_CLASS(AnimationManager, GlobalGameManager)

public:
    AnimationManager(BaseAllocator* allocator, ObjectCreationMode mode) : GlobalGameManager(allocator, mode) {}
    // Detaches every node of both lists.
    ~AnimationManager() override;

    // Updates the physics list inside a fixed step, else the frame list, each component once.
    virtual void Update();

    // Components link and unlink their own nodes.
    AnimationUpdateList& GetFrameList() { return m_FrameList; }
    AnimationUpdateList& GetPhysicsList() { return m_PhysicsList; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

private:
    AnimationUpdateList m_FrameList;
    AnimationUpdateList m_PhysicsList;
};

// The manager at context index 8; the slot is not checked.
AnimationManager& GetAnimationManager();

// Calls the event's method on every script component of the component's game object, in
// component order, with the firing state linked to the event during each call. Nothing when
// the game object is not active. Answers true.
bool FireAnimationEvent(AnimationEvent& event, AnimationState* state, Component& component);
