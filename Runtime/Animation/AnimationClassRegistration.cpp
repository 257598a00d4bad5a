// The animation library's class registration.
#include "Runtime/Animation/AnimationClassRegistration.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ClassRegistry.h"

// Registers three engine classes and gives the clips their shared callback, through which a
// changed or destroyed clip reaches AnimationState::OnClipChanged without AnimationClip.cpp naming
// the state class.
void RegisterAnimationClasses()
{
    RegisterClassCallbacksOf<AnimationManager>();
    RegisterClassCallbacksOf<AnimationClip>();
    RegisterClassCallbacksOf<Animation>();
    AnimationClip::SetClipChangedCallback(&AnimationState::OnClipChanged);
}
