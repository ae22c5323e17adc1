#pragma once

#include "engine/dsp/MatrixReverb8x8Avx2.h"
#include "engine/dsp/PitchShifter.h"
#include "engine/dsp/SimpleDelay.h"

// The 168 primes below 1000, in seconds (each divided by 1000), in ascending order.
extern const float delayTime[168];

// The reverb of one channel: eight delay lines whose previous outputs are mixed back into all
// eight inputs through an unscaled order-8 Hadamard matrix. Line lengths are proportional to
// eight primes and follow the Size control; line 0 carries a pitch shifter and, after it, a
// two-pole low-pass inside the loop, so both spread through the whole tail.
class MatrixReverb8x8
{
public:
    static constexpr int numLines = 8;

    MatrixReverb8x8() = default;
    ~MatrixReverb8x8() = default;

    MatrixReverb8x8 (const MatrixReverb8x8&) = delete;
    MatrixReverb8x8& operator= (const MatrixReverb8x8&) = delete;

    // Sizes every buffer for a sample rate and resets. Allocates.
    void prepare (float sampleRate);

    // Silences lines, matrix inputs, low-pass and pitch shifter; keeps sizes and the cached
    // low-pass coefficient.
    void reset() noexcept;

    // Per sample: size 0..1, feedback gain, pitch in semitones, modulation in seconds and
    // brightness 0..1; offset is a constant delay in seconds added to the modulation.
    void processBlock (const float* input,
                       const float* size,
                       const float* feedback,
                       const float* pitch,
                       const float* modulation,
                       const float* brightness,
                       float offset,
                       float* output,
                       int numSamples) noexcept;

    // processBlock of two reverbs with the same controls and their own inputs, offsets and
    // outputs, run side by side.
    static void processPair (MatrixReverb8x8& left, MatrixReverb8x8& right, const float* inputLeft,
                             const float* inputRight, const float* size, const float* feedback, const float* pitch,
                             const float* modulation, const float* brightness, float offsetLeft, float offsetRight,
                             float* outputLeft, float* outputRight, int numSamples) noexcept;

    const SimpleDelay& getLine (int index) const noexcept { return lines[index]; }
    const PitchShifter& getPitchShifter() const noexcept { return pitchShifter; }
    float getLowpassCoefficient() const noexcept { return lowpassCoeff; }
    float getCachedCutoff() const noexcept { return cachedCutoff; }
    float getSizeScale() const noexcept { return sizeScale; }
    float getLineOutput (int index) const noexcept { return lineOut[index]; }

private:
    class Block;
    using Avx2State = MatrixReverb8x8Avx2::State;
    using Controls = MatrixReverb8x8Avx2::Controls;

    // processBlock's frames start ... start + count - 1 with the SSE2 kernel, frame by frame.
    void processFrames (const Controls& controls, int start, int count) noexcept;

    // Whether this reverb's buffers let the AVX2 kernel run it.
    bool fitsAvx2Kernel() const noexcept;
    Avx2State avx2State() noexcept;
    void takeAvx2State (const Avx2State& state) noexcept;
    static void runFramesForAvx2 (void* reverb, Avx2State& state, const Controls& controls, int start, int count) noexcept;

    SimpleDelay lines[numLines];
    float lowpass1 = 0.0f;
    float lowpass2 = 0.0f;
    float lowpassCoeff = 0.0f;
    float cachedCutoff = -1.0f;
    float twoPiOverFs = 0.0f;
    PitchShifter pitchShifter;
    float lineOut[numLines] {};
    float sizeScale = 1.0f;
};
