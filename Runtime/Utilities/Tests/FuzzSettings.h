// The length and the random sequence of a fuzz test's run. Each test has its own fixed count
// and seed, so every run checks the same inputs; the environment can ask for more:
// VORIX_FUZZ_ITERATIONS raises the count (never below the test's own) and VORIX_FUZZ_SEED
// is mixed into every seed, so a longer or different run needs no edit.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace FuzzSettings
{
// The value of the variable as a whole number; false when unset or not a number.
inline bool ReadVariable(const char* name, unsigned long long& value)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return end != nullptr && *end == '\0';
}

inline int Iterations(int fixedCount)
{
    unsigned long long requested = 0;
    if (!ReadVariable("VORIX_FUZZ_ITERATIONS", requested) || requested <= static_cast<unsigned long long>(fixedCount))
        return fixedCount;
    return requested > 1000000000ull ? 1000000000 : static_cast<int>(requested);
}

inline std::mt19937 Random(uint32_t fixedSeed)
{
    unsigned long long extra = 0;
    if (!ReadVariable("VORIX_FUZZ_SEED", extra))
        return std::mt19937(fixedSeed);
    std::seed_seq sequence{fixedSeed, static_cast<uint32_t>(extra), static_cast<uint32_t>(extra >> 32)};
    return std::mt19937(sequence);
}

// For failure messages: what the environment changed, so a failing run can be repeated.
inline std::string Describe()
{
    const char* iterations = std::getenv("VORIX_FUZZ_ITERATIONS");
    const char* seed = std::getenv("VORIX_FUZZ_SEED");
    return std::string("VORIX_FUZZ_ITERATIONS=") + (iterations != nullptr ? iterations : "") +
           " VORIX_FUZZ_SEED=" + (seed != nullptr ? seed : "");
}
} // namespace FuzzSettings
