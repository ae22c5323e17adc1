/*
 * Sizes, silences and runs the delay line; prepare has to come before processBlock, which does
 * nothing without a buffer.
 */
#include "engine/SimpleDelay.h"

#include <algorithm>
#include <new>

void SimpleDelay::prepare (float newSampleRate)
{
    buffer.reset();

    sampleRate = newSampleRate;
    maxDelaySamples = static_cast<int> (maxDelaySeconds * sampleRate);
    // At 48000 Hz this gives 48002 slots. The longest delay then reads at writeIndex + 2, whose
    // earlier neighbour is the oldest sample; with one slot fewer that tap would hit the sample
    // just written.
    size = maxDelaySamples + 2;

    // A failed allocation leaves the line silent rather than throwing into the host.
    buffer.reset (new (std::nothrow) float[static_cast<size_t> (size)]);
    clear();
}

void SimpleDelay::clear() noexcept
{
    writeIndex = 0;
    if (buffer != nullptr)
        std::fill (buffer.get(), buffer.get() + size, 0.0f);
}

void SimpleDelay::processBlock (const float* input, const float* delaySeconds, float* output, int numSamples) noexcept
{
    if (buffer == nullptr || numSamples < 1)
        return;

    for (int k = 0; k < numSamples; ++k)
        output[k] = step (input[k], delaySeconds[k]);
}
