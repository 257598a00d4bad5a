// Sound data made by the tests: 16-bit WAV files of given samples and Ogg Vorbis streams
// encoded with libvorbisenc.
#pragma once

#include <cstdint>
#include <vector>

// 16-bit samples of a sine of the given period in frames, interleaved over channels.
std::vector<int16_t> MakeSineSamples(int frames, int channels, int periodFrames, float amplitude);
std::vector<uint8_t> MakeWAV(const std::vector<int16_t>& samples, int channels, int sampleRate);
// Encodes the frames (floats, interleaved) at the quality (-0.1 … 1).
std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& samples, int channels, int sampleRate);
