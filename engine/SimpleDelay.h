#pragma once

#include "engine/HermiteInterpolation.h"

#include <xmmintrin.h>

#include <cstddef>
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

    // Lines prepared at the same rate and always run together hold the same write position;
    // processFour can then run four of them as one.
    template <size_t N>
    static bool runInStep (const SimpleDelay (&lines)[N]) noexcept
    {
        for (const auto& line : lines)
            if (line.buffer == nullptr || line.size != lines[0].size || line.writeIndex != lines[0].writeIndex
                || line.sampleRate != lines[0].sampleRate || line.maxDelaySamples != lines[0].maxDelaySamples)
                return false;
        return true;
    }

    // processFrame on four consecutive lines that run in step (see runInStep), one line per
    // SSE2 lane: the same steps and float operations as processFrame for every line.
    static __m128 processFour (SimpleDelay* lines, __m128 input, __m128 delaySeconds) noexcept
    {
        const int size = lines[0].size;
        const int writeIndex = lines[0].writeIndex;

        // d := delay x rate, clamped to 0 ... longest; a NaN reads as 0 (maxps returns its second
        // operand when the first is NaN).
        __m128 delay = _mm_mul_ps (delaySeconds, _mm_set1_ps (lines[0].sampleRate));
        delay = _mm_min_ps (_mm_max_ps (delay, _mm_setzero_ps()), _mm_set1_ps (static_cast<float> (lines[0].maxDelaySamples)));

        __m128 position = _mm_sub_ps (_mm_set1_ps (static_cast<float> (writeIndex)), delay);
        position = _mm_add_ps (position, _mm_and_ps (_mm_cmplt_ps (position, _mm_setzero_ps()),
                                                     _mm_set1_ps (static_cast<float> (size))));
        const __m128i whole = _mm_cvttps_epi32 (position);
        const __m128 t = _mm_sub_ps (position, _mm_cvtepi32_ps (whole));

        alignas (16) int index[4];
        alignas (16) float in[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (index), whole);
        _mm_store_ps (in, input);

        __m128 taps[4];
        for (int lane = 0; lane < 4; ++lane)
            lines[lane].buffer.get()[writeIndex] = in[lane];

        // Away from the ends of the buffer the four taps i - 1 ... i + 2 lie side by side and
        // need no wrap: one load per line, then a transpose gives one tap of every line per
        // register.
        const __m128i outside = _mm_or_si128 (_mm_cmplt_epi32 (whole, _mm_set1_epi32 (1)),
                                              _mm_cmpgt_epi32 (whole, _mm_set1_epi32 (size - 3)));
        if (_mm_movemask_epi8 (outside) == 0)
        {
            for (int lane = 0; lane < 4; ++lane)
                taps[lane] = _mm_loadu_ps (lines[lane].buffer.get() + index[lane] - 1);
            _MM_TRANSPOSE4_PS (taps[0], taps[1], taps[2], taps[3]);
        }
        else
        {
            alignas (16) float wrapped[4][4];
            for (int lane = 0; lane < 4; ++lane)
            {
                const float* history = lines[lane].buffer.get();
                const int i = index[lane];
                wrapped[0][lane] = history[i - 1 < 0 ? i - 1 + size : i - 1];
                wrapped[1][lane] = history[i >= size ? i - size : i];
                wrapped[2][lane] = history[i + 1 >= size ? i + 1 - size : i + 1];
                wrapped[3][lane] = history[i + 2 >= size ? i + 2 - size : i + 2];
            }
            for (int k = 0; k < 4; ++k)
                taps[k] = _mm_load_ps (wrapped[k]);
        }

        const int next = writeIndex + 1 == size ? 0 : writeIndex + 1;
        for (int lane = 0; lane < 4; ++lane)
            lines[lane].writeIndex = next;

        return hermiteInterpolate (taps[0], taps[1], taps[2], taps[3], t);
    }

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
