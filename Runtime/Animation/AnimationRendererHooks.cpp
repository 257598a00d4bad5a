// The installed animation renderer hooks.
#include "Runtime/Animation/AnimationRendererHooks.h"

namespace
{
AnimationRendererHooks*& InstalledHooks()
{
    static AnimationRendererHooks* hooks = nullptr;
    return hooks;
}
} // namespace

AnimationRendererHooks* GetAnimationRendererHooks()
{
    return InstalledHooks();
}

void SetAnimationRendererHooks(AnimationRendererHooks* hooks)
{
    InstalledHooks() = hooks;
}
