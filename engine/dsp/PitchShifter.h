#pragma once

#include "engine/dsp/HermiteInterpolation.h"

#include <algorithm>
#include <cmath>
#include <memory>

// Two read voices drifting through a circular buffer of the unshifted signal at the pitch ratio,
// half a buffer apart, each faded by a triangular window that is zero where its read position
// crosses the write position.
class PitchShifter
{
public:
    static constexpr int maxVoices = 8;
    // Read voices in use; nothing changes the number.
    static constexpr int voiceCount = 2;

    PitchShifter() = default;
    ~PitchShifter() = default;

    PitchShifter (const PitchShifter&) = delete;
    PitchShifter& operator= (const PitchShifter&) = delete;

    // Sizes the buffer to 0.397 s at the sample rate and resets. Allocates.
    void prepare (float sampleRate);

    // Silences the buffer and puts the voices back at their start positions.
    void reset() noexcept;

    // The running state of one or two shifters held in registers for the length of one block:
    // their voices share one SSE2 register, voice v of shifter c in lane c x voiceCount + v, and
    // every lane takes the steps of its voice. Two shifters run together when they are in step
    // (same size and write position, as the two channels' reverbs are). The shifters get their
    // state back when this goes.
    template <int Channels>
    class Running
    {
    public:
        static_assert (Channels * voiceCount <= 4, "the voices of all channels fit one register");

        explicit Running (PitchShifter* const (&shiftersToRun)[Channels]) noexcept
            : first (*shiftersToRun[0]),
              size (first.size),
              writeIndex (first.writeIndex),
              lastPitchShift (first.lastPitchShift),
              ratio (first.ratio),
              bufferLength (_mm_set1_ps (static_cast<float> (first.size))),
              fade (_mm_set1_ps (static_cast<float> (first.fadeLength))),
              fadeEnd (_mm_sub_ps (bufferLength, fade)),
              slope (_mm_set1_ps (first.fadeSlope))
        {
            alignas (16) float phases[4] {}, offsets[4] {}, periods[4] {};
            for (int lane = 0; lane < 4; ++lane)
            {
                // Lanes without a voice read the middle of the first buffer; their result is not used.
                const int channel = std::min (lane / voiceCount, Channels - 1);
                shifters[channel] = shiftersToRun[channel];
                histories[lane] = shiftersToRun[channel]->buffer.get();
                const bool inUse = lane < Channels * voiceCount;
                phases[lane] = inUse ? shiftersToRun[channel]->phase[lane % voiceCount] : 0.0f;
                offsets[lane] = inUse ? shiftersToRun[channel]->offset[lane % voiceCount] : static_cast<float> (size / 2);
                periods[lane] = inUse ? shiftersToRun[channel]->period[lane % voiceCount] : static_cast<float> (size);
            }
            phase = _mm_load_ps (phases);
            offset = _mm_load_ps (offsets);
            period = _mm_load_ps (periods);
        }

        ~Running()
        {
            alignas (16) float phases[4];
            _mm_store_ps (phases, phase);
            for (int c = 0; c < Channels; ++c)
            {
                shifters[c]->writeIndex = writeIndex;
                shifters[c]->lastPitchShift = lastPitchShift;
                shifters[c]->ratio = ratio;
                for (int v = 0; v < voiceCount; ++v)
                    shifters[c]->phase[v] = phases[c * voiceCount + v];
            }
        }

        Running (const Running&) = delete;
        Running& operator= (const Running&) = delete;

        // Writes one sample per channel and returns the sums of each channel's windowed voices;
        // pitchShift in semitones.
        [[gnu::always_inline]] void processFrame (const float (&input)[Channels], float pitchShift, float (&output)[Channels]) noexcept
        {
            if (histories[0] == nullptr || size == 0)
            {
                for (auto& y : output)
                    y = 0.0f;
                return;
            }

            for (int c = 0; c < Channels; ++c)
                histories[c * voiceCount][writeIndex] = input[c];
            if (++writeIndex == size)
                writeIndex = 0;

            // The ratio is a pure function of the shift; a steady pitch skips the exponential.
            if (pitchShift != lastPitchShift)
            {
                lastPitchShift = pitchShift;
                ratio = std::exp2 (pitchShift / 12.0f);
            }

            __m128 position = _mm_add_ps (phase, offset);
            position = _mm_sub_ps (position, _mm_and_ps (_mm_cmpgt_ps (position, bufferLength), bufferLength));

            // Distance behind the write head and the triangular window over it.
            const __m128 zero = _mm_setzero_ps();
            __m128 distance = _mm_sub_ps (_mm_set1_ps (static_cast<float> (writeIndex)), position);
            distance = _mm_add_ps (distance, _mm_and_ps (_mm_cmplt_ps (distance, zero), bufferLength));
            const __m128 rising = _mm_cmplt_ps (distance, fade);
            const __m128 falling = _mm_andnot_ps (rising, _mm_cmpgt_ps (distance, fadeEnd));
            const __m128 flat = _mm_andnot_ps (_mm_or_ps (rising, falling), _mm_set1_ps (1.0f));
            const __m128 weight = _mm_or_ps (_mm_or_ps (_mm_and_ps (rising, _mm_mul_ps (distance, slope)),
                                                        _mm_and_ps (falling, _mm_mul_ps (_mm_sub_ps (bufferLength, distance), slope))),
                                             flat);

            const __m128 sample = hermiteReadFourBuffers (histories, size, position);

            const __m128 advanced = _mm_add_ps (phase, _mm_set1_ps (ratio));
            const __m128 past = _mm_cmpge_ps (advanced, period);
            const __m128 below = _mm_andnot_ps (past, _mm_cmplt_ps (advanced, zero));
            phase = _mm_add_ps (_mm_sub_ps (advanced, _mm_and_ps (past, period)), _mm_and_ps (below, period));

            // Each channel sums its voices in order, one after the other.
            alignas (16) float weighted[4];
            _mm_store_ps (weighted, _mm_mul_ps (sample, weight));
            for (int c = 0; c < Channels; ++c)
            {
                float sum = 0.0f;
                for (int v = 0; v < voiceCount; ++v)
                    sum += weighted[c * voiceCount + v];
                output[c] = sum * shifters[c]->gain;
            }
        }

    private:
        PitchShifter& first;
        PitchShifter* shifters[Channels] {};
        float* histories[4] {};
        const int size;
        int writeIndex;
        float lastPitchShift;
        float ratio;
        const __m128 bufferLength, fade, fadeEnd, slope;
        __m128 phase, offset, period;
    };

    // True when two shifters hold the same size and write position, so they can run as one (the
    // cached ratio of either serves both: it is a function of the shift alone).
    static bool runInStep (const PitchShifter& a, const PitchShifter& b) noexcept
    {
        return a.buffer != nullptr && b.buffer != nullptr && a.size == b.size && a.writeIndex == b.writeIndex
               && a.fadeLength == b.fadeLength;
    }

    // Writes one sample and returns the sum of the windowed voices; pitchShift in semitones.
    float processFrame (float input, float pitchShift) noexcept
    {
        PitchShifter* const self[1] = { this };
        float output[1];
        Running<1> (self).processFrame ({ input }, pitchShift, output);
        return output[0];
    }

    int getSize() const noexcept { return size; }
    int getFadeLength() const noexcept { return fadeLength; }
    float getPhase (int voice) const noexcept { return phase[voice]; }
    float getOffset (int voice) const noexcept { return offset[voice]; }

private:
    // The matrix reverb hands its shifter to its AVX2 kernel as a plain copy of the state.
    friend class MatrixReverb8x8;

    std::unique_ptr<float[]> buffer;
    int size = 0;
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
