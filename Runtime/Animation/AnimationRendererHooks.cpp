// The process-wide table of the animation renderer hooks.
#include "Runtime/Animation/AnimationRendererHooks.h"

AnimationRendererHooks& GetAnimationRendererHooks()
{
    static AnimationRendererHooks hooks;
    return hooks;
}
