#pragma once

#include "engine/HermiteInterpolation.h"

#include <cmath>
#include <memory>

// Two read voices drifting through a circular buffer of the unshifted signal at the pitch ratio,
// half a buffer apart, each faded by a triangular window that is zero where its read position
// crosses the write position.
class PitchShifter
{
public:
    static constexpr int maxVoices = 8;

    PitchShifter() = default;
    ~PitchShifter() = default;

    PitchShifter (const PitchShifter&) = delete;
    PitchShifter& operator= (const PitchShifter&) = delete;

    // Sizes the buffer to 0.397 s at the sample rate and resets. Allocates.
    void prepare (float sampleRate);

    // Silences the buffer and puts the voices back at their start positions.
    void reset() noexcept;

    // Writes one sample and returns the sum of the windowed voices; pitchShift in semitones.
    float processFrame (float input, float pitchShift) noexcept
    {
        if (buffer == nullptr || size == 0)
            return 0.0f;

        buffer.get()[writeIndex] = input;
        if (++writeIndex == size)
            writeIndex = 0;

        if (voiceCount <= 0)
            return 0.0f;

        // The ratio is a pure function of the shift; a steady pitch skips the exponential.
        if (pitchShift != lastPitchShift)
        {
            lastPitchShift = pitchShift;
            ratio = std::exp2 (pitchShift / 12.0f);
        }

        const float bufferLength = static_cast<float> (size);
        const float writePosition = static_cast<float> (writeIndex);
        float sum = 0.0f;

        for (int v = 0; v < voiceCount; ++v)
        {
            float position = phase[v] + offset[v];
            if (position > bufferLength)
                position -= bufferLength;

            float distance = writePosition - position;
            if (distance < 0.0f)
                distance += bufferLength;

            float weight = 1.0f;
            if (distance < static_cast<float> (fadeLength))
                weight = distance * fadeSlope;
            else if (distance > bufferLength - static_cast<float> (fadeLength))
                weight = (bufferLength - distance) * fadeSlope;

            const float sample = hermiteReadCircular (buffer.get(), size, position);

            phase[v] += ratio;
            if (phase[v] >= period[v])
                phase[v] -= period[v];
            else if (phase[v] < 0.0f)
                phase[v] += period[v];

            sum += sample * weight;
        }

        return sum * gain;
    }

    int getSize() const noexcept { return size; }
    int getFadeLength() const noexcept { return fadeLength; }
    float getPhase (int voice) const noexcept { return phase[voice]; }
    float getOffset (int voice) const noexcept { return offset[voice]; }

private:
    std::unique_ptr<float[]> buffer;
    int size = 0;
    int voiceCount = 2;
    float gain = 1.0f;
    int writeIndex = 0;
    float phase[maxVoices] {};
    int fadeLength = 0;
    float fadeSlope = 0.0f;
    float period[maxVoices] {};
    float offset[maxVoices] {};

    // Cache of 2^(lastPitchShift / 12); NaN forces the first computation.
    float lastPitchShift = std::nanf ("");
    float ratio = 1.0f;
};
