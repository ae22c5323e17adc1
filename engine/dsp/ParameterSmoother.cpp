#include "engine/dsp/ParameterSmoother.h"

#include <algorithm>
#include <cmath>

void ParameterSmoother::prepare (float smoothingTime, float sampleRate) noexcept
{
    constexpr double twoPi = 6.283185307179586476925286766559;
    const float samples = smoothingTime * sampleRate;
    coeff = static_cast<float> (1.0 - std::exp (-twoPi / static_cast<double> (samples)));
}

namespace
{
// Writes numSamples values of the glide from current towards target into out, and leaves current
// at the last.
// In float the one-pole stops moving once its step falls below half a unit in the last place
// of the value, short of the target. Taking the target there would be one step many times
// larger than the ones before it, heard as a click on a delay time; from there the value
// walks one float per sample instead, the size of the steps just before. Only a step of
// exactly 0 takes the target: on it, or gliding to 0 where the step fell below the smallest
// float (flushed on the audio thread about 1e-35 short of 0, which one float at a time would
// take half an hour to cover).
// Out of line, so that the settled blocks' constant fill pays nothing for its library call.
[[gnu::noinline]] void glide (float& current, float target, float rate, float* out, int numSamples) noexcept
{
    float value = current;
    for (int k = 0; k < numSamples; ++k)
    {
        const float step = (target - value) * rate;
        float next = value + step;
        if (next == value)
        {
            if (step == 0.0f)
            {
                std::fill (out + k, out + numSamples, target);
                current = target;
                return;
            }
            next = std::nextafter (value, target);
        }
        value = next;
        out[k] = value;
    }
    current = value;
}
} // namespace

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

    glide (current, target, coeff, out, numSamples);
}
