// Compiled with -mavx2 -mno-fma -ffp-contract=off, so that every lane gives the bits of
// SimpleDelay::processFrame.
#include "engine/dsp/SimpleDelayAvx2.h"

#include "engine/dsp/HermiteInterpolationAvx2.h"

using namespace avx2;

void SimpleDelayAvx2::processBlock (Line& line, const float* input, const float* delaySeconds, float* output, int numSamples,
                                    RunSamples runSamples) noexcept
{
    const __m256 zero = _mm256_setzero_ps();
    const __m256 rate = _mm256_set1_ps (line.sampleRate);
    const __m256 longest = _mm256_set1_ps (line.longest);
    const __m256 length = _mm256_set1_ps (static_cast<float> (line.size));
    // Eight samples written first read what the sample-by-sample order reads when each read lies
    // 8 samples or more behind the newest write and 8 or more ahead of the oldest slot.
    const __m256 nearest = _mm256_set1_ps (static_cast<float> (batch));
    const __m256 farthest = _mm256_set1_ps (line.longest - static_cast<float> (batch));

    int k = 0;
    for (; k + batch <= numSamples; k += batch)
    {
        // Clamped to 0 ... longest; a NaN reads as 0 (maxps returns its second operand then).
        const __m256 delay = _mm256_min_ps (_mm256_max_ps (_mm256_mul_ps (_mm256_loadu_ps (delaySeconds + k), rate), zero), longest);
        if (_mm256_movemask_ps (_mm256_or_ps (_mm256_cmp_ps (delay, nearest, _CMP_LT_OQ), _mm256_cmp_ps (delay, farthest, _CMP_GT_OQ))) != 0)
        {
            runSamples (line, input, delaySeconds, output, k, batch);
            continue;
        }

        __m256 position = _mm256_sub_ps (frameSlots (line.writeIndex, 0.0f, length), delay);
        position = _mm256_add_ps (position, onlyWhere (_mm256_cmp_ps (position, zero, _CMP_LT_OQ), length));
        writeEight (line.buffer, line.size, line.writeIndex, _mm256_loadu_ps (input + k));
        line.writeIndex = advance (line.writeIndex, batch, line.size);
        _mm256_storeu_ps (output + k, readEight (line.buffer, line.size, position));
    }

    if (k < numSamples)
        runSamples (line, input, delaySeconds, output, k, numSamples - k);
}
