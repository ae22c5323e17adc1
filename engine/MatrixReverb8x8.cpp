#include "engine/MatrixReverb8x8.h"

#include <emmintrin.h>

#include <climits>
#include <cmath>
#include <cstdint>

const float delayTime[168] = {
    0.002f, 0.003f, 0.005f, 0.007f, 0.011f, 0.013f, 0.017f, 0.019f, 0.023f, 0.029f, 0.031f, 0.037f,
    0.041f, 0.043f, 0.047f, 0.053f, 0.059f, 0.061f, 0.067f, 0.071f, 0.073f, 0.079f, 0.083f, 0.089f,
    0.097f, 0.101f, 0.103f, 0.107f, 0.109f, 0.113f, 0.127f, 0.131f, 0.137f, 0.139f, 0.149f, 0.151f,
    0.157f, 0.163f, 0.167f, 0.173f, 0.179f, 0.181f, 0.191f, 0.193f, 0.197f, 0.199f, 0.211f, 0.223f,
    0.227f, 0.229f, 0.233f, 0.239f, 0.241f, 0.251f, 0.257f, 0.263f, 0.269f, 0.271f, 0.277f, 0.281f,
    0.283f, 0.293f, 0.307f, 0.311f, 0.313f, 0.317f, 0.331f, 0.337f, 0.347f, 0.349f, 0.353f, 0.359f,
    0.367f, 0.373f, 0.379f, 0.383f, 0.389f, 0.397f, 0.401f, 0.409f, 0.419f, 0.421f, 0.431f, 0.433f,
    0.439f, 0.443f, 0.449f, 0.457f, 0.461f, 0.463f, 0.467f, 0.479f, 0.487f, 0.491f, 0.499f, 0.503f,
    0.509f, 0.521f, 0.523f, 0.541f, 0.547f, 0.557f, 0.563f, 0.569f, 0.571f, 0.577f, 0.587f, 0.593f,
    0.599f, 0.601f, 0.607f, 0.613f, 0.617f, 0.619f, 0.631f, 0.641f, 0.643f, 0.647f, 0.653f, 0.659f,
    0.661f, 0.673f, 0.677f, 0.683f, 0.691f, 0.701f, 0.709f, 0.719f, 0.727f, 0.733f, 0.739f, 0.743f,
    0.751f, 0.757f, 0.761f, 0.769f, 0.773f, 0.787f, 0.797f, 0.809f, 0.811f, 0.821f, 0.823f, 0.827f,
    0.829f, 0.839f, 0.853f, 0.857f, 0.859f, 0.863f, 0.877f, 0.881f, 0.883f, 0.887f, 0.907f, 0.911f,
    0.919f, 0.929f, 0.937f, 0.941f, 0.947f, 0.953f, 0.967f, 0.971f, 0.977f, 0.983f, 0.991f, 0.997f,
};

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

// Line j uses every tenth prime from the eighth: 19, 61, 107, 163, 223, 271, 337, 397 ms.
constexpr int firstLineEntry = 7;
// The last index used is 7 + 10 * 7 = 77, well inside the 168 entries.
constexpr int lineEntryStep = 10;

// Sign masks: flipping a sign bit negates exactly, so adding a flipped value is subtracting it.
const __m128 negateUpperPair = _mm_castsi128_ps (_mm_setr_epi32 (0, 0, INT32_MIN, INT32_MIN));
const __m128 negateOddLanes = _mm_castsi128_ps (_mm_setr_epi32 (0, INT32_MIN, 0, INT32_MIN));

// The signed sums of the order-4 natural-order Hadamard matrix as a fast Walsh-Hadamard transform:
// lane j becomes the sum over m of (-1)^popcount(j & m) * v[m].
inline __m128 hadamard4 (__m128 v) noexcept
{
    // For v = (1, 2, 3, 4) the pairs are (4, 6, -2, -2) and the result is (10, -2, -4, 0).
    const __m128 pairs = _mm_add_ps (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 0, 1, 0)),
                                     _mm_xor_ps (_mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 2, 3, 2)), negateUpperPair));
    return _mm_add_ps (_mm_shuffle_ps (pairs, pairs, _MM_SHUFFLE (2, 2, 0, 0)),
                       _mm_xor_ps (_mm_shuffle_ps (pairs, pairs, _MM_SHUFFLE (3, 3, 1, 1)), negateOddLanes));
}

float sumOfLanes (__m128 v) noexcept
{
    const __m128 halves = _mm_add_ps (v, _mm_movehl_ps (v, v));
    return _mm_cvtss_f32 (_mm_add_ss (halves, _mm_shuffle_ps (halves, halves, _MM_SHUFFLE (1, 1, 1, 1))));
}
} // namespace

// The lines are prepared first because their capacity is read below, and reset comes last so that
// it clears lines and shifter in their new configuration.
void MatrixReverb8x8::prepare (float sampleRate)
{
    for (auto& line : lines)
        line.prepare (sampleRate);

    twoPiOverFs = static_cast<float> (twoPi / static_cast<double> (sampleRate));
    // No real cutoff is below 20, so -1 forces the coefficient to be computed again for the new
    // rate on the next sample.
    cachedCutoff = -1.0f;

    pitchShifter.prepare (sampleRate);

    const float capacitySeconds = static_cast<float> (lines[0].getMaxDelaySamples()) / lines[0].getSampleRate();
    // The scale is capacity / 0.31, capped at 1: a capacity of 0.155 s gives 0.5 and so halves the
    // reach of the size control.
    sizeScale = capacitySeconds > 0.31f ? 1.0f : capacitySeconds * 3.2258065f;

    reset();
}

// The low-pass coefficient and its cached cutoff are kept, since they depend on the brightness and
// the rate and not on past audio.
void MatrixReverb8x8::reset() noexcept
{
    for (int j = 0; j < numLines; ++j)
    {
        lines[j].clear();
        lineOut[j] = 0.0f;
    }
    lowpass1 = 0.0f;
    lowpass2 = 0.0f;
    pitchShifter.reset();
}

// The control arrays need one value per sample, while offset holds for the whole block. Each input
// sample is read before the output at the same index is written, so input and output may be the
// same buffer.
void MatrixReverb8x8::processBlock (const float* input,
                                    const float* size,
                                    const float* feedback,
                                    const float* pitch,
                                    const float* modulation,
                                    const float* brightness,
                                    float offset,
                                    float* output,
                                    int numSamples) noexcept
{
    if (numSamples < 1)
        return;

    const auto entry = [] (int j) { return delayTime[firstLineEntry + lineEntryStep * j]; };
    const __m128 baseLow = _mm_setr_ps (entry (0), entry (1), entry (2), entry (3));
    const __m128 baseHigh = _mm_setr_ps (entry (4), entry (5), entry (6), entry (7));
    // Asked once per block; the answer selects the four-at-a-time or the line-by-line path for
    // every sample of it.
    const bool inStep = SimpleDelay::runInStep (lines);

    // The loop keeps its state in registers; the members get it back at the end.
    __m128 outLow = _mm_loadu_ps (lineOut);
    __m128 outHigh = _mm_loadu_ps (lineOut + 4);
    float pole1 = lowpass1;
    float pole2 = lowpass2;
    float coefficient = lowpassCoeff;
    float cutoffOfCoefficient = cachedCutoff;

    for (int k = 0; k < numSamples; ++k)
    {
        // With a sizeScale of 1, size 0 gives a factor of 0.2, so the lines run from 3.8 to 79.4
        // ms; size 0.5 gives about 1.533, or 29 to 609 ms.
        const float sizeFactor = sizeScale * 2.6667f * size[k] + 0.2f;
        const float swing = offset + modulation[k];

        // Line j gets sum_m H[j][m] * lineOut[m] of the previous sample: the first stage of the
        // transform pairs line m with line m + 4, the rest runs inside each half.
        const __m128 mixedLow = hadamard4 (_mm_add_ps (outLow, outHigh));
        const __m128 mixedHigh = hadamard4 (_mm_sub_ps (outLow, outHigh));
        // The matrix is not normalised and lengthens the vector by sqrt(8), so a feedback of about
        // 0.354 already means unity gain around the mixing step.
        const __m128 gain = _mm_set1_ps (feedback[k]);
        const __m128 dry = _mm_set1_ps (input[k]);
        const __m128 inLow = _mm_add_ps (_mm_mul_ps (mixedLow, gain), dry);
        const __m128 inHigh = _mm_add_ps (_mm_mul_ps (mixedHigh, gain), dry);

        // Even lines lengthen by the swing, odd lines shorten by it.
        const __m128 factor = _mm_set1_ps (sizeFactor);
        // The swing is in seconds and is added after the size factor, so its depth does not shrink
        // with a small size.
        const __m128 signedSwing = _mm_xor_ps (_mm_set1_ps (swing), negateOddLanes);
        const __m128 delayLow = _mm_add_ps (_mm_mul_ps (baseLow, factor), signedSwing);
        const __m128 delayHigh = _mm_add_ps (_mm_mul_ps (baseHigh, factor), signedSwing);

        if (inStep)
        {
            outLow = SimpleDelay::processFour (lines, inLow, delayLow);
            outHigh = SimpleDelay::processFour (lines + 4, inHigh, delayHigh);
        }
        else
        {
            alignas (16) float in[numLines], delay[numLines], out[numLines];
            _mm_store_ps (in, inLow);
            _mm_store_ps (in + 4, inHigh);
            _mm_store_ps (delay, delayLow);
            _mm_store_ps (delay + 4, delayHigh);
            for (int j = 0; j < numLines; ++j)
                out[j] = lines[j].processFrame (in[j], delay[j]);
            outLow = _mm_load_ps (out);
            outHigh = _mm_load_ps (out + 4);
        }

        // Line 0: pitch shifter, then the two-pole low-pass, inside the loop.
        const float direct = _mm_cvtss_f32 (outLow);
        const float shifted = pitchShifter.processFrame (direct, pitch[k]);
        const float mix = 0.85f * shifted + 0.15f * direct;

        // The square gives finer control at the dark end: brightness 0, 0.5 and 1 give 20, 6265
        // and 25000 Hz.
        const float cutoff = 24980.0f * (brightness[k] * brightness[k]) + 20.0f;
        // The exponential is evaluated only when the cutoff changes, so a steady brightness costs
        // one comparison per sample. At 48 kHz, 6265 Hz gives a coefficient of about 0.56.
        if (cutoff != cutoffOfCoefficient)
        {
            cutoffOfCoefficient = cutoff;
            coefficient = 1.0f - std::exp (-cutoff * twoPiOverFs);
        }
        pole1 = pole1 + (mix - pole1) * coefficient;
        pole2 = pole2 + (pole1 - pole2) * coefficient;
        // Only lane 0 is replaced, and before the sum, so the filtered signal goes both to the
        // output and into the next sample's mix.
        outLow = _mm_move_ss (outLow, _mm_set_ss (pole2));

        output[k] = 0.25f * sumOfLanes (_mm_add_ps (outLow, outHigh));
    }

    // Without this the next block would resume from old state. Coefficient and cutoff are stored
    // as a pair, because the comparison above trusts that they belong together.
    _mm_storeu_ps (lineOut, outLow);
    _mm_storeu_ps (lineOut + 4, outHigh);
    lowpass1 = pole1;
    lowpass2 = pole2;
    lowpassCoeff = coefficient;
    cachedCutoff = cutoffOfCoefficient;
}
