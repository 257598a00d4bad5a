// The blending stage of animation components: layer weights of the states that drive one
// target, material targets made unique to their renderer, and the one-shot sampling of a clip
// onto a game object's hierarchy without any component or state.
#pragma once

#include <cstdint>

class AnimationClip;
class AnimationState;
class GameObject;
class Object;
struct MaterialTarget;

// The weights of states (list order, highest layer first) for bound curve k: the states that
// drive it share what each layer leaves to the ones below, and the result adds up to 1 (or is
// all 0). States that do not drive the curve get 0.
void CalculateLayerWeights(AnimationState* const* states, int count, int boundCurveIndex, float* weights);
// The same over the active states, those of the state mask's bits being the drivers.
void CalculateLayerWeightsMasked(AnimationState* const* activeStates, int count, float* weights, uint32_t stateMask);

// The renderer's material at the target's index as the renderer's own copy (stored back into the
// slot when it is new); the copy of no material when the index is past the slots. Null when no
// renderer module is installed.
Object* ResolveMaterialTarget(const MaterialTarget& target);
// Sets the material property named by a bound material curve's type word.
void WriteMaterialProperty(Object& material, uint32_t type, float value);

// Writes the clip at the time (wrapped by the mode) onto the game object and its children: every
// transform and field curve of more than one key whose target exists, at full weight.
void SampleClipOnGameObject(GameObject& gameObject, AnimationClip& clip, float time, int32_t wrapMode);
