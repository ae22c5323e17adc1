#include "engine/dsp/ParameterSmoother.h"

#include <algorithm>
#include <cmath>

void ParameterSmoother::prepare (float smoothingTime, float sampleRate) noexcept
{
    constexpr double twoPi = 6.283185307179586476925286766559;
    const float samples = smoothingTime * sampleRate;
    coeff = static_cast<float> (1.0 - std::exp (-twoPi / static_cast<double> (samples)));
}

void ParameterSmoother::processBlock (float target, float* out, int numSamples) noexcept
{
    if (state != -1)
    {
        state = -1;
        current = target;
    }

    if (current == target)
    {
        std::fill (out, out + std::max (numSamples, 0), target);
        return;
    }

    for (int k = 0; k < numSamples; ++k)
    {
        current = current + (target - current) * coeff;
        out[k] = current;
    }
}
