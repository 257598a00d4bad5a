// The registration of the audio classes with the class registry.
#pragma once

// Registers the audio manager, clip, behaviour base, source and listener; run after the core's.
void RegisterAudioClasses();
