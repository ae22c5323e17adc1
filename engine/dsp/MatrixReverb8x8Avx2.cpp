// Compiled with -mavx2 -mno-fma -ffp-contract=off: every lane takes the operations of the SSE2
// code, in the same order and unfused, so that both kernels give the same bits. Only
// MatrixReverb8x8 calls in here, and only on processors with AVX2.
#include "engine/dsp/MatrixReverb8x8Avx2.h"

#include "engine/dsp/HermiteInterpolationAvx2.h"

#include <math.h>
#include <string.h>

// Kept in the avx2 namespace, so that any of it left out of line is named as AVX2 code.
namespace avx2
{
namespace
{
using Lines = MatrixReverb8x8Avx2::Lines;
using PitchVoices = MatrixReverb8x8Avx2::PitchVoices;
using State = MatrixReverb8x8Avx2::State;
using Controls = MatrixReverb8x8Avx2::Controls;

constexpr int numLines = MatrixReverb8x8Avx2::numLines;
constexpr int numVoices = MatrixReverb8x8Avx2::numVoices;

// The pitch shifter's voices for the eight frames of a batch, their reads made before the batch's
// inputs are written. The reads of frame k that land on slots frames 0 ... k of the batch write
// take those inputs instead, as they would in frame order.
class PitchBatch
{
public:
    explicit PitchBatch (PitchVoices& voicesToRun) noexcept : voices (voicesToRun) {}

    // phases[v]: voice v's phase at each frame of the batch.
    TESSARINE_KERNEL __m256 process (const float* const (&phases)[numVoices], __m256 input) noexcept
    {
        const __m256 length = _mm256_set1_ps (static_cast<float> (voices.size));
        const __m256 fade = _mm256_set1_ps (voices.fadeLength);
        const __m256 fadeEnd = _mm256_sub_ps (length, fade);
        const __m256 slope = _mm256_set1_ps (voices.fadeSlope);
        const __m256 zero = _mm256_setzero_ps();
        const __m256 clearance = _mm256_set1_ps (12.0f);
        // The write position after each frame's write, where the voices' distances are measured.
        const __m256 head = frameSlots (voices.writeIndex, 1.0f, length);

        __m256 position[numVoices], weight[numVoices];
        __m256 nearHead = _mm256_setzero_ps();
        for (int v = 0; v < numVoices; ++v)
        {
            position[v] = _mm256_add_ps (_mm256_loadu_ps (phases[v]), _mm256_set1_ps (voices.offset[v]));
            position[v] = _mm256_sub_ps (position[v], onlyWhere (_mm256_cmp_ps (position[v], length, _CMP_GT_OQ), length));

            __m256 distance = _mm256_sub_ps (head, position[v]);
            distance = _mm256_add_ps (distance, onlyWhere (_mm256_cmp_ps (distance, zero, _CMP_LT_OQ), length));
            const __m256 rising = _mm256_cmp_ps (distance, fade, _CMP_LT_OQ);
            const __m256 falling = _mm256_andnot_ps (rising, _mm256_cmp_ps (distance, fadeEnd, _CMP_GT_OQ));
            const __m256 flat = _mm256_andnot_ps (_mm256_or_ps (rising, falling), _mm256_set1_ps (1.0f));
            weight[v] = _mm256_or_ps (_mm256_or_ps (onlyWhere (rising, _mm256_mul_ps (distance, slope)),
                                                    onlyWhere (falling, _mm256_mul_ps (_mm256_sub_ps (length, distance), slope))),
                                      flat);

            // Frame k's taps reach from 3 samples behind its position to 1 ahead: they can land on
            // the slots frames 0 ... k write only within 11 samples of the write position.
            nearHead = _mm256_or_ps (nearHead, _mm256_or_ps (_mm256_cmp_ps (distance, clearance, _CMP_LT_OQ),
                                                             _mm256_cmp_ps (distance, _mm256_sub_ps (length, clearance), _CMP_GT_OQ)));
        }
        const bool readsWrites = _mm256_movemask_ps (nearHead) != 0;

        // Voices sum in order, from 0.
        __m256 sum = zero;
        for (int v = 0; v < numVoices; ++v)
            sum = _mm256_add_ps (sum, _mm256_mul_ps (read (position[v], input, readsWrites), weight[v]));

        writeEight (voices.buffer, voices.size, voices.writeIndex, input);
        voices.writeIndex = advance (voices.writeIndex, batch, voices.size);
        return _mm256_mul_ps (sum, _mm256_set1_ps (voices.gain));
    }

private:
    __m256 read (__m256 position, __m256 input, bool readsWrites) const noexcept
    {
        const __m256i whole = _mm256_cvttps_epi32 (position);
        const __m256 t = _mm256_sub_ps (position, _mm256_cvtepi32_ps (whole));

        // Near the ends of the buffer, and near the write position, the taps' indexes are needed.
        const bool wraps = tapsWrap (whole, voices.size);
        __m256 y[4];
        if (! wraps)
            tapsSideBySide (voices.buffer, whole, y);
        if (wraps || readsWrites)
        {
            const Taps taps = wrappedTaps (whole, voices.size);
            if (wraps)
                for (int tap = 0; tap < 4; ++tap)
                    y[tap] = _mm256_i32gather_ps (voices.buffer, taps.index[tap], 4);
            if (readsWrites)
                takeWrittenInputs (taps, input, y);
        }
        return hermite (y[0], y[1], y[2], y[3], t);
    }

    // Taps on slots that frames 0 ... k of the batch write take frame k's view: those inputs.
    void takeWrittenInputs (const Taps& taps, __m256 input, __m256 (&y)[4]) const noexcept
    {
        const __m256i length = _mm256_set1_epi32 (voices.size);
        const __m256i firstWrite = _mm256_set1_epi32 (voices.writeIndex);
        const __m256i framesWritten = _mm256_setr_epi32 (1, 2, 3, 4, 5, 6, 7, 8);
        for (int tap = 0; tap < 4; ++tap)
        {
            // Slot - first write slot, wrapped: frame k has written the slots 0 ... k.
            __m256i fromWrite = _mm256_sub_epi32 (taps.index[tap], firstWrite);
            fromWrite = _mm256_add_epi32 (fromWrite, _mm256_and_si256 (_mm256_cmpgt_epi32 (_mm256_setzero_si256(), fromWrite), length));
            const __m256 written = _mm256_castsi256_ps (_mm256_cmpgt_epi32 (framesWritten, fromWrite));
            y[tap] = select (written, _mm256_permutevar8x32_ps (input, fromWrite), y[tap]);
        }
    }

    PitchVoices& voices;
};

// The signed sums of the order-8 Hadamard matrix in the order the SSE2 code forms them: line m
// paired with line m + 4, then m with m + 2, then m with m + 1.
TESSARINE_KERNEL void hadamard (const __m256 (&in)[numLines], __m256 (&out)[numLines]) noexcept
{
    for (int half = 0; half < 2; ++half)
    {
        __m256 u[4];
        for (int m = 0; m < 4; ++m)
            u[m] = half == 0 ? _mm256_add_ps (in[m], in[m + 4]) : _mm256_sub_ps (in[m], in[m + 4]);
        const __m256 a0 = _mm256_add_ps (u[0], u[2]), a1 = _mm256_add_ps (u[1], u[3]);
        const __m256 a2 = _mm256_sub_ps (u[0], u[2]), a3 = _mm256_sub_ps (u[1], u[3]);
        __m256* h = out + 4 * half;
        h[0] = _mm256_add_ps (a0, a1);
        h[1] = _mm256_sub_ps (a0, a1);
        h[2] = _mm256_add_ps (a2, a3);
        h[3] = _mm256_sub_ps (a2, a3);
    }
}

// The output sum 0.25 (out0 + ... + out7), added in the SSE2 code's order.
TESSARINE_KERNEL __m256 outputSum (const __m256 (&out)[numLines]) noexcept
{
    const __m256 u0 = _mm256_add_ps (out[0], out[4]), u1 = _mm256_add_ps (out[1], out[5]);
    const __m256 u2 = _mm256_add_ps (out[2], out[6]), u3 = _mm256_add_ps (out[3], out[7]);
    return _mm256_mul_ps (_mm256_set1_ps (0.25f), _mm256_add_ps (_mm256_add_ps (u0, u2), _mm256_add_ps (u1, u3)));
}

constexpr int maxChunk = MatrixReverb8x8Avx2::maxChunkBatches * batch;

TESSARINE_KERNEL int smaller (int a, int b) noexcept
{
    return a < b ? a : b;
}

// One reverb's part of a chunk: its state, and what the stages hand on, per frame of the chunk.
struct Channel
{
    State* state;
    const Controls* controls;
    void* context;

    // Frame k of the chunk sits at [lead + k]; [lead - 1] holds the frame before the chunk.
    static constexpr int lead = batch;
    // The line reads; line 0's are its direct output, the pitch shifter's input.
    alignas (32) float reads[numLines][lead + maxChunk];
    // Line 0's output after the low-pass.
    alignas (32) float filtered[lead + maxChunk];
    alignas (32) float phases[numVoices][maxChunk];
    alignas (32) float mixes[maxChunk];
    alignas (32) float cutoffs[maxChunk];
    alignas (32) float coefficients[maxChunk];

    // Line j's outputs, which feed the matrix.
    float* lineOutputs (int j) noexcept { return j == 0 ? filtered : reads[j]; }

    void takeLineOut() noexcept
    {
        for (int j = 0; j < numLines; ++j)
            lineOutputs (j)[lead - 1] = state->lineOut[j];
    }

    void giveLineOut() noexcept
    {
        for (int j = 0; j < numLines; ++j)
            state->lineOut[j] = lineOutputs (j)[lead - 1];
    }

    // After a chunk of `count` frames its last frame is the one before the next.
    void endChunk (int count) noexcept
    {
        for (int j = 0; j < numLines; ++j)
            lineOutputs (j)[lead - 1] = lineOutputs (j)[lead + count - 1];
    }
};

// Stage 1: the line reads of batch b of the chunk, which starts at frame `first`. False when a
// delay is too short for the batch's place in the chunk (its reads are then left unused).
TESSARINE_KERNEL bool readLines (Channel& channel, int first, int b) noexcept
{
    const State& state = *channel.state;
    const Lines& lines = state.lines;
    const Controls& controls = *channel.controls;
    const int frame = first + b * batch;

    const __m256 zero = _mm256_setzero_ps();
    const __m256 rate = _mm256_set1_ps (lines.sampleRate);
    const __m256 longest = _mm256_set1_ps (lines.longest);
    const __m256 length = _mm256_set1_ps (static_cast<float> (lines.size));
    const __m256 sizeFactor = _mm256_add_ps (_mm256_mul_ps (_mm256_set1_ps (state.sizeScale * 2.6667f), _mm256_loadu_ps (controls.size + frame)),
                                             _mm256_set1_ps (0.2f));
    const __m256 swing = _mm256_add_ps (_mm256_set1_ps (controls.offset), _mm256_loadu_ps (controls.modulation + frame));
    const __m256 slot = frameSlots (advance (lines.writeIndex, b * batch, lines.size), 0.0f, length);

    // Even lines lengthen by the swing, odd lines shorten.
    __m256 shortest = longest;
    #pragma GCC unroll 8
    for (int j = 0; j < numLines; ++j)
    {
        const __m256 base = _mm256_mul_ps (_mm256_set1_ps (lines.delayTime[j]), sizeFactor);
        const __m256 seconds = j % 2 == 0 ? _mm256_add_ps (base, swing) : _mm256_sub_ps (base, swing);
        // Clamped to 0 ... longest; a NaN reads as 0 (maxps returns its second operand then).
        const __m256 delay = _mm256_min_ps (_mm256_max_ps (_mm256_mul_ps (seconds, rate), zero), longest);
        shortest = _mm256_min_ps (shortest, delay);
        __m256 position = _mm256_sub_ps (slot, delay);
        position = _mm256_add_ps (position, onlyWhere (_mm256_cmp_ps (position, zero, _CMP_LT_OQ), length));
        _mm256_store_ps (channel.reads[j] + Channel::lead + b * batch, readEight (lines.buffer[j], lines.size, position));
    }
    const __m256 required = _mm256_set1_ps (MatrixReverb8x8Avx2::shortestDelaySamples + static_cast<float> (b * batch));
    return _mm256_movemask_ps (_mm256_cmp_ps (shortest, required, _CMP_LT_OQ)) == 0;
}

// Stage 2: each pitch voice's phase at each frame, before that frame's advance. The SSE2 code
// advances a voice by (phase + ratio - (past ? period : 0)) + (below ? period : 0); as the phase
// is never -0 and the period is positive, that is exactly the single sum or difference taken
// here, so the recursion costs one addition per frame.
TESSARINE_KERNEL void advancePhases (Channel& channel, int first, int count) noexcept
{
    PitchVoices& voices = channel.state->pitch;
    const float* const pitchShift = channel.controls->pitch + first;
    float ratio = voices.ratio, lastShift = voices.lastPitchShift;
    float phase[numVoices], period[numVoices];
    for (int v = 0; v < numVoices; ++v)
    {
        phase[v] = voices.phase[v];
        period[v] = voices.period[v];
    }

    // The ratio of each frame first: apart from the recursion, the exponentials of a gliding
    // pitch run side by side. The ratio is a pure function of the shift; a steady pitch skips it.
    float ratios[maxChunk];
    for (int k = 0; k < count; ++k)
    {
        if (pitchShift[k] != lastShift)
        {
            lastShift = pitchShift[k];
            ratio = exp2f (pitchShift[k] / 12.0f);
        }
        ratios[k] = ratio;
    }

    for (int k = 0; k < count; ++k)
        for (int v = 0; v < numVoices; ++v)
        {
            channel.phases[v][k] = phase[v];
            const float advanced = phase[v] + ratios[k];
            phase[v] = advanced >= period[v] ? advanced - period[v] : (advanced < 0.0f ? advanced + period[v] : advanced);
        }

    voices.ratio = ratio;
    voices.lastPitchShift = lastShift;
    for (int v = 0; v < numVoices; ++v)
        voices.phase[v] = phase[v];
}

TESSARINE_KERNEL bool sameBits (float a, float b) noexcept
{
    return memcmp (&a, &b, sizeof (float)) == 0;
}

// The two channels' voices move in step (they start together and follow the same pitch), so
// one channel's phases normally serve both.
TESSARINE_KERNEL bool voicesInStep (const Channel& a, const Channel& b) noexcept
{
    const PitchVoices& x = a.state->pitch;
    const PitchVoices& y = b.state->pitch;
    return a.controls->pitch == b.controls->pitch && memcmp (x.phase, y.phase, sizeof (x.phase)) == 0
           && memcmp (x.period, y.period, sizeof (x.period)) == 0 && sameBits (x.ratio, y.ratio)
           && sameBits (x.lastPitchShift, y.lastPitchShift);
}

template <size_t Channels>
TESSARINE_KERNEL void advanceAllPhases (Channel (&channels)[Channels], int first, int count) noexcept
{
    if constexpr (Channels == 2)
        if (voicesInStep (channels[0], channels[1]))
        {
            advancePhases (channels[0], first, count);
            const PitchVoices& from = channels[0].state->pitch;
            PitchVoices& to = channels[1].state->pitch;
            memcpy (to.phase, from.phase, sizeof (to.phase));
            to.ratio = from.ratio;
            to.lastPitchShift = from.lastPitchShift;
            for (int v = 0; v < numVoices; ++v)
                memcpy (channels[1].phases[v], channels[0].phases[v], sizeof (float) * static_cast<size_t> (count));
            return;
        }
    for (auto& channel : channels)
        advancePhases (channel, first, count);
}

// Stage 3: line 0's pitch shifter and the mix of its direct and shifted output, and the
// low-pass cutoff, for batch b of the chunk.
TESSARINE_KERNEL void shiftAndMix (Channel& channel, int first, int b) noexcept
{
    PitchBatch pitch (channel.state->pitch);
    const int at = b * batch;
    const __m256 direct = _mm256_load_ps (channel.reads[0] + Channel::lead + at);
    const float* const phases[numVoices] = { channel.phases[0] + at, channel.phases[1] + at };
    const __m256 shifted = pitch.process (phases, direct);
    _mm256_store_ps (channel.mixes + at, _mm256_add_ps (_mm256_mul_ps (_mm256_set1_ps (0.85f), shifted),
                                                        _mm256_mul_ps (_mm256_set1_ps (0.15f), direct)));

    const __m256 brightness = _mm256_loadu_ps (channel.controls->brightness + first + at);
    _mm256_store_ps (channel.cutoffs + at, _mm256_add_ps (_mm256_mul_ps (_mm256_set1_ps (24980.0f), _mm256_mul_ps (brightness, brightness)),
                                                          _mm256_set1_ps (20.0f)));
}

// Stage 4: the two-pole low-pass of line 0 over frames first ... first + count - 1 of the chunk,
// the one recursion of the reverb. First each frame's coefficient, recomputed where the cutoff
// changes: apart from the recursion, the exponentials of a gliding brightness run side by side.
template <size_t Channels>
TESSARINE_KERNEL void lowpass (Channel (&channels)[Channels], int first, int count) noexcept
{
    float coefficient[Channels], cachedCutoff[Channels];
    for (size_t c = 0; c < Channels; ++c)
    {
        coefficient[c] = channels[c].state->lowpassCoeff;
        cachedCutoff[c] = channels[c].state->cachedCutoff;
    }
    for (int k = first; k < first + count; ++k)
        for (size_t c = 0; c < Channels; ++c)
        {
            Channel& channel = channels[c];
            if (channel.cutoffs[k] != cachedCutoff[c])
            {
                cachedCutoff[c] = channel.cutoffs[k];
                // The coefficient is a function of the cutoff and the rate: the channels share
                // each exponential.
                const bool asFirst = c > 0 && sameBits (cachedCutoff[c], cachedCutoff[0])
                                     && sameBits (channel.state->twoPiOverFs, channels[0].state->twoPiOverFs);
                coefficient[c] = asFirst ? coefficient[0] : 1.0f - expf (-channel.cutoffs[k] * channel.state->twoPiOverFs);
            }
            channel.coefficients[k] = coefficient[c];
        }

    for (size_t c = 0; c < Channels; ++c)
    {
        Channel& channel = channels[c];
        State& state = *channel.state;
        state.lowpassCoeff = coefficient[c];
        state.cachedCutoff = cachedCutoff[c];

        float pole1 = state.lowpass1, pole2 = state.lowpass2;
        for (int k = first; k < first + count; ++k)
        {
            pole1 = pole1 + (channel.mixes[k] - pole1) * channel.coefficients[k];
            pole2 = pole2 + (pole1 - pole2) * channel.coefficients[k];
            channel.filtered[Channel::lead + k] = pole2;
        }
        state.lowpass1 = pole1;
        state.lowpass2 = pole2;
    }
}

// Stage 5: the output and the line inputs of batch b of the chunk. Frame k's line inputs mix
// the line outputs of frame k - 1.
TESSARINE_KERNEL void mixLines (Channel& channel, int first, int b) noexcept
{
    const int at = b * batch;
    const Controls& controls = *channel.controls;
    Lines& lines = channel.state->lines;

    // Each line's outputs of the batch's frames and, one frame behind, those the frames mix.
    __m256 out[numLines], before[numLines], mixed[numLines];
    #pragma GCC unroll 8
    for (int j = 0; j < numLines; ++j)
    {
        const float* outputs = channel.lineOutputs (j) + Channel::lead + at;
        out[j] = _mm256_load_ps (outputs);
        before[j] = _mm256_loadu_ps (outputs - 1);
    }
    _mm256_storeu_ps (controls.output + first + at, outputSum (out));
    hadamard (before, mixed);

    const __m256 feedback = _mm256_loadu_ps (controls.feedback + first + at);
    const __m256 input = _mm256_loadu_ps (controls.input + first + at);
    const int slot = advance (lines.writeIndex, at, lines.size);
    #pragma GCC unroll 8
    for (int j = 0; j < numLines; ++j)
        writeEight (lines.buffer[j], lines.size, slot, _mm256_add_ps (_mm256_mul_ps (mixed[j], feedback), input));
}
} // namespace
} // namespace avx2

using namespace avx2;

template <size_t Channels>
void MatrixReverb8x8Avx2::process (State* const (&states)[Channels], const Controls (&controls)[Channels], int numSamples,
                                   RunFrames runFrames, void* const (&contexts)[Channels]) noexcept
{
    Channel channels[Channels];
    for (size_t c = 0; c < Channels; ++c)
    {
        channels[c].state = states[c];
        channels[c].controls = &controls[c];
        channels[c].context = contexts[c];
        channels[c].takeLineOut();
    }

    int k = 0;
    while (k + batch <= numSamples)
    {
        const int available = smaller (maxChunkBatches, (numSamples - k) / batch);
        int batches = 0;
        while (batches < available)
        {
            bool fits = true;
            for (auto& channel : channels)
                fits = readLines (channel, k, batches) && fits;
            if (! fits)
                break;
            ++batches;
        }

        if (batches == 0)
        {
            for (auto& channel : channels)
            {
                channel.giveLineOut();
                runFrames (channel.context, *channel.state, *channel.controls, k, batch);
                channel.takeLineOut();
            }
            k += batch;
            continue;
        }

        const int frames = batches * batch;
        advanceAllPhases (channels, k, frames);
        // Batch by batch, the matrix one batch behind: the low-pass recursion then overlaps the
        // next batch's pitch shifter, and the matrix reads low-pass outputs stored a batch earlier.
        for (int b = 0; b <= batches; ++b)
        {
            if (b < batches)
            {
                for (auto& channel : channels)
                    shiftAndMix (channel, k, b);
                lowpass (channels, b * batch, batch);
            }
            if (b > 0)
                for (auto& channel : channels)
                    mixLines (channel, k, b - 1);
        }
        for (auto& channel : channels)
        {
            channel.endChunk (frames);
            Lines& lines = channel.state->lines;
            lines.writeIndex = advance (lines.writeIndex, frames, lines.size);
        }
        k += frames;
    }

    for (auto& channel : channels)
    {
        channel.giveLineOut();
        if (k < numSamples)
            runFrames (channel.context, *channel.state, *channel.controls, k, numSamples - k);
    }
}

template void MatrixReverb8x8Avx2::process<1> (State* const (&)[1], const Controls (&)[1], int, RunFrames, void* const (&)[1]) noexcept;
template void MatrixReverb8x8Avx2::process<2> (State* const (&)[2], const Controls (&)[2], int, RunFrames, void* const (&)[2]) noexcept;
