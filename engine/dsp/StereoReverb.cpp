/*
 * Turns the per-sample controls into what two matrix reverbs take. For each block, decay is scaled
 * into feedback gains, and the shared LFO's sine times depth becomes a delay modulation in
 * seconds; both channels read the same two arrays. prepare must have succeeded first, as
 * processBlock writes no output without those arrays.
 */
#include "engine/dsp/StereoReverb.h"

#include <new>

namespace
{
// Just under 1/sqrt(8), which would make the unscaled Hadamard matrix orthonormal.
constexpr float feedbackScale = 0.3535f;
// Line delay swing at full depth, in seconds.
constexpr float modulationSeconds = 0.002f;
// Passed as a negative offset on the left and a positive one on the right, so the two lie 0.2 ms
// apart, 9.6 samples at 48 kHz.
constexpr float channelOffsetSeconds = 0.0001f;
} // namespace

bool StereoReverb::prepare (float sampleRate, int maximumBlockSize)
{
    // Freed first, so old and new arrays are not held together and a failed allocation leaves null
    // for processBlock to find.
    feedback.reset();
    modulation.reset();
    feedback.reset (new (std::nothrow) float[static_cast<size_t> (maximumBlockSize)]);
    modulation.reset (new (std::nothrow) float[static_cast<size_t> (maximumBlockSize)]);

    reverbL.prepare (sampleRate);
    reverbR.prepare (sampleRate);

    lfo.incPerHz = 1.0f / sampleRate;
    return feedback != nullptr && modulation != nullptr;
}

void StereoReverb::reset() noexcept
{
    reverbL.reset();
    reverbR.reset();
}

void StereoReverb::processBlock (const float* inL,
                                 const float* inR,
                                 const float* size,
                                 const float* decay,
                                 const float* pitch,
                                 const float* frequency,
                                 const float* depth,
                                 const float* brightness,
                                 float* outL,
                                 float* outR,
                                 int numSamples) noexcept
{
    if (feedback == nullptr || modulation == nullptr || numSamples < 1)
        return;

    for (int k = 0; k < numSamples; ++k)
        feedback.get()[k] = decay[k] * feedbackScale;

    lfo.processBlock (frequency, modulation.get(), numSamples);

    // Scaled in place: depth 0.5 at a sine peak of 1 gives 0.001 s.
    for (int k = 0; k < numSamples; ++k)
        modulation.get()[k] = (depth[k] * modulation.get()[k]) * modulationSeconds;

    // If either pointer is null, the left reverb runs alone and outR is not written.
    if (inR != nullptr && outR != nullptr)
        MatrixReverb8x8::processPair (reverbL, reverbR, inL, inR, size, feedback.get(), pitch, modulation.get(), brightness,
                                      -channelOffsetSeconds, channelOffsetSeconds, outL, outR, numSamples);
    else
        reverbL.processBlock (inL, size, feedback.get(), pitch, modulation.get(), brightness,
                              -channelOffsetSeconds, outL, numSamples);
}
