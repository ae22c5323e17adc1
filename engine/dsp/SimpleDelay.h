#pragma once

#include "engine/dsp/HermiteInterpolation.h"
#include "engine/dsp/SimpleDelayAvx2.h"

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
        return step (buffer.get(), size, writeIndex, sampleRate, static_cast<float> (maxDelaySamples), input, delaySeconds);
    }

    // processFrame for numSamples samples; input and output may be the same array.
    void processBlock (const float* input, const float* delaySeconds, float* output, int numSamples) noexcept;

    // Lines prepared at the same rate and always run together hold the same write position;
    // a Bank can then run them as one.
    template <size_t N>
    static bool runInStep (const SimpleDelay (&lines)[N]) noexcept
    {
        for (const auto& line : lines)
            if (line.buffer == nullptr || line.size != lines[0].size || line.writeIndex != lines[0].writeIndex
                || line.sampleRate != lines[0].sampleRate || line.maxDelaySamples != lines[0].maxDelaySamples)
                return false;
        return true;
    }

    // N lines that run in step (see runInStep), four per SSE2 register, for the length of one
    // block: the shared write position and constants stay in registers, and the lines get their
    // write position back when the bank goes. Each lane takes processFrame's steps.
    template <size_t N>
    class Bank
    {
    public:
        static_assert (N % 4 == 0, "lines run in groups of four");
        static constexpr size_t groups = N / 4;

        explicit Bank (SimpleDelay (&linesToRun)[N]) noexcept
            : lines (linesToRun),
              size (linesToRun[0].size),
              writeIndex (linesToRun[0].writeIndex),
              rate (_mm_set1_ps (linesToRun[0].sampleRate)),
              longest (_mm_set1_ps (static_cast<float> (linesToRun[0].maxDelaySamples))),
              length (_mm_set1_ps (static_cast<float> (linesToRun[0].size)))
        {
            for (size_t j = 0; j < N; ++j)
                history[j] = linesToRun[j].buffer.get();
        }

        ~Bank()
        {
            for (auto& line : lines)
                line.writeIndex = writeIndex;
        }

        Bank (const Bank&) = delete;
        Bank& operator= (const Bank&) = delete;

        // Lines 4 group ... 4 group + 3 of one frame: writes their inputs and returns their outputs.
        [[gnu::always_inline]] __m128 processGroup (size_t group, __m128 input, __m128 delaySeconds) noexcept
        {
            // d := delay x rate, clamped to 0 ... longest; a NaN reads as 0 (maxps returns its
            // second operand when the first is NaN).
            __m128 delay = _mm_mul_ps (delaySeconds, rate);
            delay = _mm_min_ps (_mm_max_ps (delay, _mm_setzero_ps()), longest);
            __m128 position = _mm_sub_ps (_mm_set1_ps (static_cast<float> (writeIndex)), delay);
            position = _mm_add_ps (position, _mm_and_ps (_mm_cmplt_ps (position, _mm_setzero_ps()), length));

            // Write first, so that a delay of 0 reads this very input.
            alignas (16) float in[4];
            _mm_store_ps (in, input);
            float* const* buffers = history + 4 * group;
            for (size_t lane = 0; lane < 4; ++lane)
                buffers[lane][writeIndex] = in[lane];

            return hermiteReadFourBuffers (buffers, size, position);
        }

        // Moves every line on by one sample, once all groups of the frame have run.
        void advance() noexcept
        {
            if (++writeIndex == size)
                writeIndex = 0;
        }

    private:
        SimpleDelay (&lines)[N];
        float* history[N];
        const int size;
        int writeIndex;
        const __m128 rate;
        const __m128 longest;
        const __m128 length;
    };

    bool isPrepared() const noexcept { return buffer != nullptr; }
    int getSize() const noexcept { return size; }
    int getMaxDelaySamples() const noexcept { return maxDelaySamples; }
    float getSampleRate() const noexcept { return sampleRate; }
    const float* getBuffer() const noexcept { return buffer.get(); }

private:
    // The matrix reverb hands its lines to its AVX2 kernel as a plain copy of their state.
    friend class MatrixReverb8x8;

    // The AVX2 kernel's samples that it cannot run eight at a time.
    static void runSamplesForAvx2 (SimpleDelayAvx2::Line& line, const float* input, const float* delaySeconds, float* output,
                                   int start, int count) noexcept;
    static constexpr int minimumAvx2Size = 16;

    // processFrame's steps on a prepared line whose state the caller holds.
    static float step (float* history, int size, int& writeIndex, float sampleRate, float longest,
                       float input, float delaySeconds) noexcept
    {
        history[writeIndex] = input;

        // Written so that a NaN delay reads as 0 instead of producing a wild index.
        float delay = delaySeconds * sampleRate;
        if (! (delay > 0.0f))
            delay = 0.0f;
        else if (delay > longest)
            delay = longest;

        float readPosition = static_cast<float> (writeIndex) - delay;
        if (readPosition < 0.0f)
            readPosition += static_cast<float> (size);

        const float result = hermiteReadCircular (history, size, readPosition);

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
