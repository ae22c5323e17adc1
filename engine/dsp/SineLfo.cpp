#include "engine/dsp/SineLfo.h"

#include <algorithm>
#include <cmath>

SineLfo::SineLfo() noexcept
{
    constexpr float tableStep = 0.0030679617f;
    for (int i = 0; i < size; ++i)
        sine[i] = std::sin (static_cast<float> (i) * tableStep);
}

void SineLfo::processBlock (const float* frequency, float* out, int numSamples) noexcept
{
    constexpr double twoPi = 6.283185307179586476925286766559;

    for (int k = 0; k < numSamples; ++k)
    {
        const float radians = static_cast<float> (static_cast<double> (phase) * twoPi);
        const float position = radians * indexScale;
        // The position stays below 2047 for 0 <= phase < 1; the limit keeps the read in the table.
        const int i = std::min (static_cast<int> (position), size - 2);
        out[k] = sine[i] + (position - static_cast<float> (i)) * (sine[i + 1] - sine[i]);

        phase = phase + frequency[k] * incPerHz;
        if (phase >= 1.0f)
            phase -= 1.0f;
        else if (phase < 0.0f)
            phase += 1.0f;
    }
}
