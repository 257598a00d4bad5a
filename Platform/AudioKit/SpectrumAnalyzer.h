// The magnitude spectrum of a block of samples under one of the kit's FFT windows (0
// rectangle, 1 triangle, 2 Hamming, 3 Hann, 4 Blackman, 5 Blackman-Harris), for the spectrum
// calls of channels and channel groups. The FFT plan and scratch are kept between calls.
#pragma once

#include "Platform/AudioKit/AudioKitTypes.h"

#include <memory>
#include <vector>

namespace AudioKit
{

class SpectrumAnalyzer
{
public:
    SpectrumAnalyzer();
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    // samples holds 2 x count values; out gets count magnitudes, bin i at i / (2 count) of the
    // sample rate. count must be a power of two from 64 to 8192.
    Result Analyze(const float* samples, int count, int window, float* out);

private:
    struct Plan;
    std::unique_ptr<Plan> m_Plan;
};

} // namespace AudioKit
