#include "engine/dsp/SineLfo.h"

#include "engine/dsp/SimdKernel.h"
#include "engine/dsp/SineLfoAvx2.h"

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
    const SineLfoAvx2::Table table { sine, size, indexScale };

    // In pieces: first the phase of each sample (before its own advance), a recursion, then the
    // table reads, which are independent of each other.
    constexpr int piece = 64;
    float phases[piece];
    for (int first = 0; first < numSamples; first += piece)
    {
        const int count = std::min (piece, numSamples - first);
        for (int k = 0; k < count; ++k)
        {
            phases[k] = phase;
            phase = phase + frequency[first + k] * incPerHz;
            if (phase >= 1.0f)
                phase -= 1.0f;
            else if (phase < 0.0f)
                phase += 1.0f;
        }

        if (SimdKernel::avx2())
        {
            SineLfoAvx2::read (table, phases, out + first, count);
            continue;
        }
        for (int k = 0; k < count; ++k)
        {
            const float radians = static_cast<float> (static_cast<double> (phases[k]) * twoPi);
            const float position = radians * indexScale;
            // The position stays below 2047 for 0 <= phase < 1; the limit keeps the read in the table.
            const int i = std::min (static_cast<int> (position), size - 2);
            out[first + k] = sine[i] + (position - static_cast<float> (i)) * (sine[i + 1] - sine[i]);
        }
    }
}
