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

        // Four voices per SSE2 register; every lane takes the steps of the scalar description.
        const __m128 bufferLength = _mm_set1_ps (static_cast<float> (size));
        const __m128 writePosition = _mm_set1_ps (static_cast<float> (writeIndex));
        const __m128 fade = _mm_set1_ps (static_cast<float> (fadeLength));
        const __m128 fadeEnd = _mm_sub_ps (bufferLength, fade);
        const __m128 slope = _mm_set1_ps (fadeSlope);
        const __m128 zero = _mm_setzero_ps();
        float sum = 0.0f;

        for (int first = 0; first < voiceCount; first += 4)
        {
            __m128 position = _mm_add_ps (_mm_load_ps (phase + first), _mm_load_ps (offset + first));
            position = _mm_sub_ps (position, _mm_and_ps (_mm_cmpgt_ps (position, bufferLength), bufferLength));

            // Distance behind the write head and the triangular window over it.
            __m128 distance = _mm_sub_ps (writePosition, position);
            distance = _mm_add_ps (distance, _mm_and_ps (_mm_cmplt_ps (distance, zero), bufferLength));
            const __m128 rising = _mm_cmplt_ps (distance, fade);
            const __m128 falling = _mm_andnot_ps (rising, _mm_cmpgt_ps (distance, fadeEnd));
            const __m128 flat = _mm_andnot_ps (_mm_or_ps (rising, falling), _mm_set1_ps (1.0f));
            const __m128 weight = _mm_or_ps (_mm_or_ps (_mm_and_ps (rising, _mm_mul_ps (distance, slope)),
                                                        _mm_and_ps (falling, _mm_mul_ps (_mm_sub_ps (bufferLength, distance), slope))),
                                             flat);

            // Lanes without a voice read the middle of the buffer; their result is not used.
            const __m128 inUse = _mm_castsi128_ps (_mm_cmpgt_epi32 (_mm_set1_epi32 (voiceCount - first), _mm_setr_epi32 (0, 1, 2, 3)));
            const __m128 readPosition = _mm_or_ps (_mm_and_ps (inUse, position),
                                                   _mm_andnot_ps (inUse, _mm_set1_ps (static_cast<float> (size / 2))));
            const __m128 sample = hermiteReadFour (buffer.get(), size, readPosition);

            // Advance the phases of the voices in use.
            const __m128 period4 = _mm_load_ps (period + first);
            const __m128 oldPhase = _mm_load_ps (phase + first);
            const __m128 advanced = _mm_add_ps (oldPhase, _mm_set1_ps (ratio));
            const __m128 past = _mm_cmpge_ps (advanced, period4);
            const __m128 below = _mm_andnot_ps (past, _mm_cmplt_ps (advanced, zero));
            const __m128 wrapped = _mm_add_ps (_mm_sub_ps (advanced, _mm_and_ps (past, period4)), _mm_and_ps (below, period4));
            _mm_store_ps (phase + first, _mm_or_ps (_mm_and_ps (inUse, wrapped), _mm_andnot_ps (inUse, oldPhase)));

            // Voices are summed in order, as one after the other.
            alignas (16) float weighted[4];
            _mm_store_ps (weighted, _mm_mul_ps (sample, weight));
            for (int v = first; v < voiceCount && v < first + 4; ++v)
                sum += weighted[v - first];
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
    alignas (16) float phase[maxVoices] {};
    int fadeLength = 0;
    float fadeSlope = 0.0f;
    alignas (16) float period[maxVoices] {};
    alignas (16) float offset[maxVoices] {};

    // Cache of 2^(lastPitchShift / 12); NaN forces the first computation.
    float lastPitchShift = std::nanf ("");
    float ratio = 1.0f;
};
