#pragma once

// The AVX2 kernel of MatrixReverb8x8: each register holds eight consecutive frames of one line,
// and a block runs in batches of eight frames. A batch makes all its line reads first (no line
// reads a sample as young as the batch, see shortestDelaySamples), then the pitch shifter, the
// low-pass recursion of line 0, the matrix and the writes.
//
// The kernel sees the reverb only through the plain state below and hands frames it cannot batch
// back to the SSE2 code through a function pointer. So no inline function of the SSE2 units is
// ever compiled with AVX2 in this kernel's unit, where the linker could pick that copy for a
// processor without AVX2.
struct MatrixReverb8x8Avx2
{
    static constexpr int numLines = 8;
    static constexpr int numVoices = 2;
    static constexpr int batchFrames = 8;

    // Frame k of a batch (k < 8) must read nothing that frames 0 ... k of the batch write. Its
    // newest tap lies 2 samples past its read position, k - delay samples from the batch's first
    // write slot, so every delay must exceed 7 + 2 samples; 10 leaves room for the rounding of the
    // read position. A batch with a shorter delay runs frame by frame.
    static constexpr float shortestDelaySamples = 10.0f;

    // The eight lines, in step: one size and one write position.
    struct Lines
    {
        float* buffer[numLines];
        int size;
        int writeIndex;
        float sampleRate;
        float longest; // the longest delay in samples
        float delayTime[numLines]; // base delay of each line in seconds
    };

    struct PitchVoices
    {
        float* buffer;
        int size;
        int writeIndex;
        float phase[numVoices];
        float offset[numVoices];
        float period[numVoices];
        float fadeLength;
        float fadeSlope;
        float gain;
        float lastPitchShift;
        float ratio;
    };

    struct State
    {
        Lines lines;
        PitchVoices pitch;
        float lineOut[numLines];
        float lowpass1, lowpass2, lowpassCoeff, cachedCutoff;
        float sizeScale, twoPiOverFs;
    };

    // The arguments of MatrixReverb8x8::processBlock.
    struct Controls
    {
        const float* input;
        const float* size;
        const float* feedback;
        const float* pitch;
        const float* modulation;
        const float* brightness;
        float offset;
        float* output;
    };

    // Runs frames start ... start + count - 1 of the block one by one, taking the reverb's state
    // from the State and leaving it there.
    using RunFrames = void (*) (void* context, State& state, const Controls& controls, int start, int count);

    // Both buffers must hold at least 16 samples.
    static void process (State& state, const Controls& controls, int numSamples, RunFrames runFrames, void* context) noexcept;
};
