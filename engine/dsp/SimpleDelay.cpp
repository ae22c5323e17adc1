#include "engine/dsp/SimpleDelay.h"

#include "engine/dsp/SimdKernel.h"
#include "engine/dsp/SimpleDelayAvx2.h"

#include <algorithm>
#include <new>

void SimpleDelay::prepare (float newSampleRate)
{
    buffer.reset();

    sampleRate = newSampleRate;
    maxDelaySamples = static_cast<int> (maxDelaySeconds * sampleRate);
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

    if (SimdKernel::avx2() && size >= minimumAvx2Size)
    {
        SimpleDelayAvx2::Line line { buffer.get(), size, writeIndex, sampleRate, static_cast<float> (maxDelaySamples) };
        SimpleDelayAvx2::processBlock (line, input, delaySeconds, output, numSamples, &runSamplesForAvx2);
        writeIndex = line.writeIndex;
        return;
    }

    // The state stays in registers for the block: the output may share memory with the input,
    // never with the line.
    float* const history = buffer.get();
    const float longest = static_cast<float> (maxDelaySamples);
    int position = writeIndex;
    int k = 0;

    // Four samples at a time wherever each of the four reads stays clear of the four writes, so
    // writing the four inputs first gives each read what the sample-by-sample order gives it:
    // 4 samples or more behind the newest write and 4 or more ahead of the oldest slot.
    const __m128 rate = _mm_set1_ps (sampleRate);
    const __m128 nearest = _mm_set1_ps (4.0f);
    const __m128 farthest = _mm_set1_ps (longest - 4.0f);
    const __m128 length = _mm_set1_ps (static_cast<float> (size));
    const __m128 laneOffsets = _mm_setr_ps (0.0f, 1.0f, 2.0f, 3.0f);
    for (; k + 4 <= numSamples; k += 4)
    {
        __m128 delay = _mm_mul_ps (_mm_loadu_ps (delaySeconds + k), rate);
        delay = _mm_min_ps (_mm_max_ps (delay, _mm_setzero_ps()), _mm_set1_ps (longest));
        if (_mm_movemask_ps (_mm_or_ps (_mm_cmplt_ps (delay, nearest), _mm_cmpgt_ps (delay, farthest))) != 0)
        {
            for (int j = k; j < k + 4; ++j)
                output[j] = step (history, size, position, sampleRate, longest, input[j], delaySeconds[j]);
            continue;
        }

        // The write slot of each sample, wrapped like writeIndex.
        __m128 writeSlot = _mm_add_ps (_mm_set1_ps (static_cast<float> (position)), laneOffsets);
        writeSlot = _mm_sub_ps (writeSlot, _mm_and_ps (_mm_cmpge_ps (writeSlot, length), length));
        __m128 readPosition = _mm_sub_ps (writeSlot, delay);
        readPosition = _mm_add_ps (readPosition, _mm_and_ps (_mm_cmplt_ps (readPosition, _mm_setzero_ps()), length));

        const __m128 samples = _mm_loadu_ps (input + k);
        alignas (16) float in[4];
        _mm_store_ps (in, samples);
        for (int j = 0; j < 4; ++j)
        {
            history[position] = in[j];
            if (++position == size)
                position = 0;
        }
        _mm_storeu_ps (output + k, hermiteReadFour (history, size, readPosition));
    }

    for (; k < numSamples; ++k)
        output[k] = step (history, size, position, sampleRate, longest, input[k], delaySeconds[k]);
    writeIndex = position;
}

void SimpleDelay::runSamplesForAvx2 (SimpleDelayAvx2::Line& line, const float* input, const float* delaySeconds, float* output,
                                     int start, int count) noexcept
{
    for (int k = start; k < start + count; ++k)
        output[k] = step (line.buffer, line.size, line.writeIndex, line.sampleRate, line.longest, input[k], delaySeconds[k]);
}
