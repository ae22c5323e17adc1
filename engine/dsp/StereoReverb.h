#pragma once

#include "engine/dsp/MatrixReverb8x8.h"
#include "engine/dsp/SineLfo.h"

#include <memory>

// The reverb of both channels: two matrix reverbs driven by the same controls and one shared
// LFO, with opposite constant delay offsets that decorrelate the channels.
class StereoReverb
{
public:
    StereoReverb() = default;
    ~StereoReverb() = default;

    StereoReverb (const StereoReverb&) = delete;
    StereoReverb& operator= (const StereoReverb&) = delete;

    // Allocates the per-block feedback and modulation arrays, prepares both reverbs and sets
    // the LFO's step; the LFO phase carries over. Returns false when an allocation failed.
    bool prepare (float sampleRate, int maximumBlockSize);

    void reset() noexcept;

    // Runs the left reverb and, when inR and outR are both given, the right one. numSamples must
    // not exceed the prepared block size.
    void processBlock (const float* inL,
                       const float* inR,
                       const float* size,
                       const float* decay,
                       const float* pitch,
                       const float* frequency,
                       const float* depth,
                       const float* brightness,
                       float* outL,
                       float* outR,
                       int numSamples) noexcept;

    const MatrixReverb8x8& getLeft() const noexcept { return reverbL; }
    const MatrixReverb8x8& getRight() const noexcept { return reverbR; }
    const SineLfo& getLfo() const noexcept { return lfo; }

private:
    MatrixReverb8x8 reverbL;
    MatrixReverb8x8 reverbR;
    SineLfo lfo;
    // Declared last, so they are released before the reverbs.
    std::unique_ptr<float[]> feedback;
    std::unique_ptr<float[]> modulation;
};
