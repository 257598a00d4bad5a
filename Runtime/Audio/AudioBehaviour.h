// The abstract base of the audio source and the audio listener: a behaviour that joins and
// leaves the audio manager's lists.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Serialize/SerializeUtility.h"

class AudioBehaviour : public Behaviour
{
    VORIX_ABSTRACT_OBJECT_CLASS(AudioBehaviour, Behaviour)

public:
    AudioBehaviour(BaseAllocator* allocator, ObjectCreationMode mode) : Behaviour(allocator, mode) {}
};
