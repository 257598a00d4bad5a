// The kit callbacks through which clips stream: the file callbacks that read a download while
// it arrives, the PCM read callback of user-fed clips, and the Ogg Vorbis first-page check.
#pragma once

#include "Platform/AudioKit/AudioKitTypes.h"

#include <cstddef>
#include <cstdint>

// Whether the bytes begin with a complete Ogg page holding the Vorbis identification header.
bool CheckOggVorbisHeader(const uint8_t* bytes, size_t size);

// name is the download (a WWW object).
AudioKit::Result FMODFileOpenCallback(const char* name, int unicode, unsigned int* fileSize, void** handle,
                                      void** userData);
AudioKit::Result FMODFileCloseCallback(void* handle, void* userData);
AudioKit::Result FMODFileReadCallback(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead,
                                      void* userData);
AudioKit::Result FMODFileSeekCallback(void* handle, unsigned int position, void* userData);
// The clip is the sound's user data; a request is served only in full.
AudioKit::Result FMODPCMReadCallback(AudioKit::Sound* sound, void* data, unsigned int length);
