// The registration of the audio classes.
#include "Runtime/Audio/AudioClassRegistration.h"

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ClassRegistry.h"

void RegisterAudioClasses()
{
    RegisterClassCallbacksOf<AudioManager>();
    RegisterClassCallbacksOf<AudioListener>(&AudioListener::InitializeClass);
    RegisterClassCallbacksOf<AudioSource>(&AudioSource::InitializeClass);
    RegisterClassCallbacksOf<AudioClip>();
    RegisterClassCallbacksOf<AudioBehaviour>();
    RegisterClassCallbacksOf<AudioFilter>();
    RegisterClassCallbacksOf<AudioLowPassFilter>();
    RegisterClassCallbacksOf<AudioHighPassFilter>();
    RegisterClassCallbacksOf<AudioEchoFilter>();
    RegisterClassCallbacksOf<AudioDistortionFilter>();
    RegisterClassCallbacksOf<AudioChorusFilter>();
    RegisterClassCallbacksOf<AudioReverbFilter>();
    RegisterClassCallbacksOf<AudioReverbZone>();
}
