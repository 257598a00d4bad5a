// What the animation manager's lists hold: the animation components, each advancing and
// applying its states when the manager updates it.
#pragma once

#include "Runtime/Utilities/LinkedList.h"

class AnimationUpdatable
{
public:
    // time: the time manager's current time (the fixed-step time inside a fixed step).
    virtual void UpdateAnimation(double time) = 0;

protected:
    ~AnimationUpdatable() = default;
};

using AnimationUpdateList = ListHead<AnimationUpdatable>;
using AnimationUpdateNode = ListNode<AnimationUpdatable>;
