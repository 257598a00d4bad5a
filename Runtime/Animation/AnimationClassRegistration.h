// The registration of the animation library's engine classes, run with the engine's own.
#pragma once

// Registers the animation manager, the animation clip and the animation component, and
// connects the clips' change notification to the animation states.
void RegisterAnimationClasses();
