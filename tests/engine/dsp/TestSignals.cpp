/*
 * Makes repeatable test signals and measures their energy, keeping no state between calls.
 */
#include "tests/engine/dsp/TestSignals.h"

#include <algorithm>

namespace tessarine::test
{
std::vector<float> impulse (size_t length, size_t at)
{
    std::vector<float> signal (length, 0.0f);
    signal[at] = 1.0f;
    return signal;
}

std::vector<float> whiteNoise (size_t length, float amplitude, unsigned seed)
{
    std::vector<float> signal (length);
    unsigned state = seed;
    for (auto& value : signal)
    {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^23 lie in [0, 2); a shifted state of 4194304 gives 0.5 -
        // 1, so -0.5 times the amplitude.
        value = amplitude * (static_cast<float> (state >> 8) / 8388608.0f - 1.0f);
    }
    return signal;
}

double energy (const std::vector<float>& signal, size_t begin, size_t end)
{
    double sum = 0.0;
    // An end beyond the signal is cut to its length.
    for (size_t n = begin; n < std::min (end, signal.size()); ++n)
        sum += static_cast<double> (signal[n]) * static_cast<double> (signal[n]);
    return sum;
}
} // namespace tessarine::test
