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

    // In float the glide stops moving once a step falls below half a unit in the last place of
    // the value, short of the target; that step is where the value takes the target instead.
    float value = current;
    const float rate = coeff;
    for (int k = 0; k < numSamples; ++k)
    {
        const float next = value + (target - value) * rate;
        if (next == value)
        {
            current = target;
            std::fill (out + k, out + numSamples, target);
            return;
        }
        value = next;
        out[k] = value;
    }
    current = value;
}
