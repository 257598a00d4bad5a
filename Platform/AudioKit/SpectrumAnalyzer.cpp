// Windowed real FFT magnitudes over the kit's FFT library.
#include "Platform/AudioKit/SpectrumAnalyzer.h"

#include <kiss_fftr.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace AudioKit
{

// Turns a block of samples into a magnitude spectrum: Analyze checks its arguments, weights the
// samples with Window, runs a real FFT and scales each bin's magnitude into out. The Plan holds
// the FFT configuration and its buffers between calls, so they are rebuilt only when the transform
// size changes. Because calls share that scratch, two of them must not run on one analyzer at
// once.
struct SpectrumAnalyzer::Plan
{
    struct ConfigDeleter
    {
        void operator()(kiss_fftr_state* config) const { kiss_fftr_free(config); }
    };
    std::unique_ptr<kiss_fftr_state, ConfigDeleter> config;
    int size = 0;
    std::vector<float> input;
    std::vector<kiss_fft_cpx> output;
};

namespace
{
constexpr int kMinCount = 64;
constexpr int kMaxCount = 8192;

float Window(int type, int i, int size)
{
    // Dividing by size - 1 puts the last sample at exactly x = 1, so the windows are symmetric;
    // the triangle gives 0 at both ends and peaks at x = 0.5.
    const double x = static_cast<double>(i) / (size - 1);
    const double pi = std::numbers::pi;
    switch (type)
    {
    case 1:
        return static_cast<float>(1.0 - std::fabs(2.0 * x - 1.0));
    case 2:
        return static_cast<float>(0.54 - 0.46 * std::cos(2.0 * pi * x));
    case 3:
        return static_cast<float>(0.5 - 0.5 * std::cos(2.0 * pi * x));
    case 4:
        return static_cast<float>(0.42 - 0.5 * std::cos(2.0 * pi * x) + 0.08 * std::cos(4.0 * pi * x));
    case 5:
        return static_cast<float>(0.35875 - 0.48829 * std::cos(2.0 * pi * x) + 0.14128 * std::cos(4.0 * pi * x) -
                                  0.01168 * std::cos(6.0 * pi * x));
    default:
        return 1.0f;
    }
}
} // namespace

SpectrumAnalyzer::SpectrumAnalyzer() : m_Plan(std::make_unique<Plan>())
{
}

SpectrumAnalyzer::~SpectrumAnalyzer() = default;

Result SpectrumAnalyzer::Analyze(const float* samples, int count, int window, float* out)
{
    // A power of two has a single bit set, so count & (count - 1) is 0: 64 & 63 gives 0, while 96
    // & 95 gives 64 and is refused.
    if (samples == nullptr || out == nullptr || count < kMinCount || count > kMaxCount || (count & (count - 1)) != 0 ||
        window < 0 || window > 5)
        return kErrInvalidParam;
    const int size = count * 2;
    if (m_Plan->size != size)
    {
        m_Plan->config.reset(kiss_fftr_alloc(size, 0, nullptr, nullptr));
        if (m_Plan->config == nullptr)
            return kErrMemory;
        m_Plan->size = size;
        m_Plan->input.resize(static_cast<size_t>(size));
        m_Plan->output.resize(static_cast<size_t>(count + 1));
    }
    for (int i = 0; i < size; ++i)
        m_Plan->input[static_cast<size_t>(i)] = samples[i] * Window(window, i, size);
    kiss_fftr(m_Plan->config.get(), m_Plan->input.data(), m_Plan->output.data());
    // A full-scale sine in the middle of a bin reads about 1 under the rectangle window.
    const float scale = 2.0f / static_cast<float>(size);
    // The FFT yields count + 1 bins, and the last one, at half the sample rate, is left out.
    for (int i = 0; i < count; ++i)
    {
        const kiss_fft_cpx& bin = m_Plan->output[static_cast<size_t>(i)];
        out[i] = scale * std::sqrt(bin.r * bin.r + bin.i * bin.i);
    }
    return kOK;
}

} // namespace AudioKit
