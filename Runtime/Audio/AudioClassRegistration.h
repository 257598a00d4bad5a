// The registration of the audio classes with the class registry.
#pragma once

// Registers the audio manager, clip, behaviour base, source, listener, filters and reverb zone;
// run after the core's.
void RegisterAudioClasses();
