#pragma once

#include <cstddef>

// The AVX2 kernel of MatrixReverb8x8: each register holds eight consecutive frames of one line.
// A block runs in chunks of up to eight batches of eight frames. All line reads of a chunk come
// first (no line reads a sample as young as the chunk, see shortestDelaySamples), then the pitch
// voices' phases for the chunk; then, batch by batch, the pitch shifter, the low-pass recursion
// of line 0 and, one batch behind, the matrix with the line writes. Both channels run together,
// so that their recursions overlap with each other and with the next batch's work.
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

    // Frame k of a chunk must read nothing that frames 0 ... k of the chunk write. Its newest tap
    // lies 2 samples past its read position, k - delay samples from the chunk's first write
    // slot, so its delays must exceed k + 2 samples; k + 3 leaves room for the rounding of the
    // read position. A chunk ends before a batch with a shorter delay; a first batch with a
    // delay under shortestDelaySamples runs frame by frame.
    static constexpr float shortestDelaySamples = batchFrames - 1 + 3;
    static constexpr int maxChunkBatches = 8;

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

    // One reverb, or the two channels' reverbs side by side, for numSamples frames; runFrames with
    // each channel's context runs the frames that cannot be batched. The lines and the pitch
    // buffer of every reverb must hold at least minimumBufferSize samples.
    static constexpr int minimumBufferSize = 2 * batchFrames * maxChunkBatches;
    template <size_t Channels>
    static void process (State* const (&states)[Channels], const Controls (&controls)[Channels], int numSamples,
                         RunFrames runFrames, void* const (&contexts)[Channels]) noexcept;
};
