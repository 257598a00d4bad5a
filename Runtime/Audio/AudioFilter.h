// The abstract base of the audio filters: a behaviour that owns one DSP unit of the audio kit,
// pushes its parameters to the unit whenever they change and bypasses the unit while it is
// disabled. The audio source and listener on the same game object put the unit in their chains.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace AudioKit
{
class DSP;
}

class AudioFilter : public Behaviour
{
    VORIX_ABSTRACT_OBJECT_CLASS(AudioFilter, Behaviour)

public:
    AudioFilter(BaseAllocator* allocator, ObjectCreationMode mode, int dspType);
    ~AudioFilter() override;

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The unit, created when missing; null when the kit cannot make it.
    AudioKit::DSP* GetDSP();
    void CreateDSP();
    void ReleaseDSP();
    int GetDSPType() const { return m_DSPType; }

protected:
    // Hands one parameter to the unit when there is one; the kit's answer to out-of-range
    // values is ignored, so script values outside the ranges reach it unchanged.
    void SetDSPParameter(int index, float value);
    // The script setters' tail: push the parameters, mark the object changed.
    void Changed();

private:
    int m_DSPType;
    AudioKit::DSP* m_DSP = nullptr;
};

// The filters of a game object, in component order, for the source and listener chains.
template <class Function> void ForEachAudioFilter(GameObject& gameObject, Function function)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component& component = gameObject.GetComponentAtIndex(i);
        if (component.IsDerivedFrom(ClassID::AudioFilter))
            function(static_cast<AudioFilter&>(component));
    }
}
