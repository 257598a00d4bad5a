// The registration of the audio classes.
#include "Runtime/Audio/AudioClassRegistration.h"

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ClassRegistry.h"

void RegisterAudioClasses()
{
    RegisterClassCallbacksOf<AudioManager>();
    RegisterClassCallbacksOf<AudioListener>();
    RegisterClassCallbacksOf<AudioSource>();
    RegisterClassCallbacksOf<AudioClip>();
    RegisterClassCallbacksOf<AudioBehaviour>();
}
