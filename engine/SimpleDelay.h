#pragma once

#include "engine/HermiteInterpolation.h"

#include <memory>

// One channel of circular delay whose delay is given in seconds for every sample and read
// between samples with Hermite interpolation, so it can be fractional and move smoothly.
// Holds one second at the prepared sample rate.
class SimpleDelay
{
public:
    SimpleDelay() = default;
    ~SimpleDelay() = default;

    SimpleDelay (const SimpleDelay&) = delete;
    SimpleDelay& operator= (const SimpleDelay&) = delete;

    // Sizes the line for a sample rate and silences it. Allocates; never call while processing.
    void prepare (float newSampleRate);

    // Silences a prepared line without changing its size.
    void clear() noexcept;

    // Writes one input sample and returns the sample delaySeconds earlier. The input is written
    // before the read, so a delay of 0 returns the input itself.
    float processFrame (float input, float delaySeconds) noexcept
    {
        if (buffer == nullptr)
            return 0.0f;
        return step (input, delaySeconds);
    }

    // processFrame for numSamples samples; input and output may be the same array.
    void processBlock (const float* input, const float* delaySeconds, float* output, int numSamples) noexcept;

    bool isPrepared() const noexcept { return buffer != nullptr; }
    int getSize() const noexcept { return size; }
    int getMaxDelaySamples() const noexcept { return maxDelaySamples; }
    float getSampleRate() const noexcept { return sampleRate; }
    const float* getBuffer() const noexcept { return buffer.get(); }

private:
    float step (float input, float delaySeconds) noexcept
    {
        buffer.get()[writeIndex] = input;

        // Written so that a NaN delay reads as 0 instead of producing a wild index.
        float delay = delaySeconds * sampleRate;
        if (! (delay > 0.0f))
            delay = 0.0f;
        else if (delay > static_cast<float> (maxDelaySamples))
            delay = static_cast<float> (maxDelaySamples);

        float readPosition = static_cast<float> (writeIndex) - delay;
        if (readPosition < 0.0f)
            readPosition += static_cast<float> (size);

        const float result = hermiteReadCircular (buffer.get(), size, readPosition);

        if (++writeIndex == size)
            writeIndex = 0;
        return result;
    }

    std::unique_ptr<float[]> buffer;
    int size = 0;
    int writeIndex = 0;
    float sampleRate = 0.0f;
    int maxDelaySamples = 0;
    float maxDelaySeconds = 1.0f;
};
