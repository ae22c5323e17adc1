/*
 * Allocates the circular buffer and sets the fade and voice start state that Running loads.
 */
#include "engine/dsp/PitchShifter.h"

#include <algorithm>
#include <new>

void PitchShifter::prepare (float sampleRate)
{
    buffer.reset();
    size = static_cast<int> (sampleRate * 0.397f);
    // If the allocation fails, the buffer stays null and processFrame outputs 0.
    if (size > 0)
        buffer.reset (new (std::nothrow) float[static_cast<size_t> (size)]);
    fadeLength = static_cast<int> (0.5f * static_cast<float> (size));
    fadeSlope = 1.0f / static_cast<float> (fadeLength);
    reset();
}

void PitchShifter::reset() noexcept
{
    if (buffer != nullptr && size != 0)
        std::fill (buffer.get(), buffer.get() + size, 0.0f);

    writeIndex = 0;
    for (int v = 0; v < voiceCount; ++v)
    {
        phase[v] = 0.0f;
        period[v] = static_cast<float> (size);
        // With size 1000, the two voices get offsets 0 and 500.
        offset[v] = static_cast<float> (v * size) / static_cast<float> (voiceCount);
    }
}
