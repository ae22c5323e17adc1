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

    // The shifter's running state held in registers for the length of one block, four voices per
    // SSE2 register; the shifter gets its state back when this goes. Every lane takes the steps
    // of one voice.
    class Running
    {
    public:
        explicit Running (PitchShifter& shifterToRun) noexcept
            : shifter (shifterToRun),
              history (shifterToRun.buffer.get()),
              size (shifterToRun.size),
              writeIndex (shifterToRun.writeIndex),
              voiceCount (shifterToRun.voiceCount),
              lastPitchShift (shifterToRun.lastPitchShift),
              ratio (shifterToRun.ratio),
              bufferLength (_mm_set1_ps (static_cast<float> (shifterToRun.size))),
              fade (_mm_set1_ps (static_cast<float> (shifterToRun.fadeLength))),
              fadeEnd (_mm_sub_ps (bufferLength, fade)),
              slope (_mm_set1_ps (shifterToRun.fadeSlope)),
              middle (_mm_set1_ps (static_cast<float> (shifterToRun.size / 2)))
        {
            for (int g = 0; g < groups; ++g)
            {
                phase[g] = _mm_load_ps (shifterToRun.phase + 4 * g);
                offset[g] = _mm_load_ps (shifterToRun.offset + 4 * g);
                period[g] = _mm_load_ps (shifterToRun.period + 4 * g);
                inUse[g] = _mm_castsi128_ps (_mm_cmpgt_epi32 (_mm_set1_epi32 (voiceCount - 4 * g), _mm_setr_epi32 (0, 1, 2, 3)));
            }
        }

        ~Running()
        {
            shifter.writeIndex = writeIndex;
            shifter.lastPitchShift = lastPitchShift;
            shifter.ratio = ratio;
            for (int g = 0; g < groups; ++g)
                _mm_store_ps (shifter.phase + 4 * g, phase[g]);
        }

        Running (const Running&) = delete;
        Running& operator= (const Running&) = delete;

        // Writes one sample and returns the sum of the windowed voices; pitchShift in semitones.
        float processFrame (float input, float pitchShift) noexcept
        {
            if (history == nullptr || size == 0)
                return 0.0f;

            history[writeIndex] = input;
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

            const __m128 writePosition = _mm_set1_ps (static_cast<float> (writeIndex));
            const __m128 zero = _mm_setzero_ps();
            float sum = 0.0f;

            for (int g = 0; g < groups && 4 * g < voiceCount; ++g)
            {
                __m128 position = _mm_add_ps (phase[g], offset[g]);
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
                const __m128 readPosition = _mm_or_ps (_mm_and_ps (inUse[g], position), _mm_andnot_ps (inUse[g], middle));
                const __m128 sample = hermiteReadFour (history, size, readPosition);

                const __m128 advanced = _mm_add_ps (phase[g], _mm_set1_ps (ratio));
                const __m128 past = _mm_cmpge_ps (advanced, period[g]);
                const __m128 below = _mm_andnot_ps (past, _mm_cmplt_ps (advanced, zero));
                const __m128 wrapped = _mm_add_ps (_mm_sub_ps (advanced, _mm_and_ps (past, period[g])), _mm_and_ps (below, period[g]));
                phase[g] = _mm_or_ps (_mm_and_ps (inUse[g], wrapped), _mm_andnot_ps (inUse[g], phase[g]));

                // Voices are summed in order, one after the other.
                alignas (16) float weighted[4];
                _mm_store_ps (weighted, _mm_mul_ps (sample, weight));
                for (int v = 0; v < 4 && 4 * g + v < voiceCount; ++v)
                    sum += weighted[v];
            }

            return sum * shifter.gain;
        }

    private:
        static constexpr int groups = maxVoices / 4;

        PitchShifter& shifter;
        float* const history;
        const int size;
        int writeIndex;
        const int voiceCount;
        float lastPitchShift;
        float ratio;
        const __m128 bufferLength, fade, fadeEnd, slope, middle;
        __m128 phase[groups], offset[groups], period[groups], inUse[groups];
    };

    // Writes one sample and returns the sum of the windowed voices; pitchShift in semitones.
    float processFrame (float input, float pitchShift) noexcept
    {
        return Running (*this).processFrame (input, pitchShift);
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
