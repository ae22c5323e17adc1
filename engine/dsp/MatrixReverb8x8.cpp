#include "engine/dsp/MatrixReverb8x8.h"

#include "engine/dsp/SimdKernel.h"

#include <emmintrin.h>

#include <climits>
#include <cmath>
#include <cstdint>

// The header's extern declaration has to come before this definition: a const at namespace scope
// would otherwise have internal linkage, and other users of the table would not link.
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
// Kept in double so that the division by the sample rate in prepare is rounded to float once, at
// the end.
constexpr double twoPi = 6.283185307179586476925286766559;

// Line j uses every tenth prime from the eighth: 19, 61, 107, 163, 223, 271, 337, 397 ms.
constexpr int firstLineEntry = 7;
// With eight lines the last entry read is 7 + 10 * 7 = 77, well inside the 168 entries; more lines
// or a larger step must stay below 168.
constexpr int lineEntryStep = 10;

// Sign masks: flipping a sign bit negates exactly, so adding a flipped value is subtracting it.
const __m128 negateUpperPair = _mm_castsi128_ps (_mm_setr_epi32 (0, 0, INT32_MIN, INT32_MIN));
const __m128 negateOddLanes = _mm_castsi128_ps (_mm_setr_epi32 (0, INT32_MIN, 0, INT32_MIN));

// The signed sums of the order-4 natural-order Hadamard matrix as a fast Walsh-Hadamard transform:
// lane j becomes the sum over m of (-1)^popcount(j & m) * v[m].
inline __m128 hadamard4 (__m128 v) noexcept
{
    // First stage, lanes two apart: (v0 + v2, v1 + v3, v0 - v2, v1 - v3). For v = (1, 2, 3, 4)
    // this gives (4, 6, -2, -2).
    const __m128 pairs = _mm_add_ps (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 0, 1, 0)),
                                     _mm_xor_ps (_mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 2, 3, 2)), negateUpperPair));
    // Second stage, neighbouring lanes: (p0 + p1, p0 - p1, p2 + p3, p2 - p3). The example's (4, 6,
    // -2, -2) becomes (10, -2, -4, 0).
    return _mm_add_ps (_mm_shuffle_ps (pairs, pairs, _MM_SHUFFLE (2, 2, 0, 0)),
                       _mm_xor_ps (_mm_shuffle_ps (pairs, pairs, _MM_SHUFFLE (3, 3, 1, 1)), negateOddLanes));
}

float sumOfLanes (__m128 v) noexcept
{
    // Adds as (v0 + v2) + (v1 + v3). Float addition is not associative, and the AVX2 kernel's
    // output sum uses the same grouping, so another order could make the two kernels differ in the
    // last bits.
    const __m128 halves = _mm_add_ps (v, _mm_movehl_ps (v, v));
    return _mm_cvtss_f32 (_mm_add_ss (halves, _mm_shuffle_ps (halves, halves, _MM_SHUFFLE (1, 1, 1, 1))));
}
} // namespace

// The lines come first because the size scale is derived from the capacity they end up with. The
// sample rate must be positive, as it is a divisor here.
void MatrixReverb8x8::prepare (float sampleRate)
{
    for (auto& line : lines)
        line.prepare (sampleRate);

    twoPiOverFs = static_cast<float> (twoPi / static_cast<double> (sampleRate));
    // No cutoff can equal -1, since finish never computes less than 20. The next sample therefore
    // recomputes the coefficient, which depends on the rate that has just changed.
    cachedCutoff = -1.0f;

    pitchShifter.prepare (sampleRate);

    const float capacitySeconds = static_cast<float> (lines[0].getMaxDelaySamples()) / lines[0].getSampleRate();
    // The factor is 1 / 0.31, so the scale shrinks in proportion when a line holds less than 0.31
    // s and meets 1 without a jump: a capacity of 0.155 s gives 0.5.
    sizeScale = capacitySeconds > 0.31f ? 1.0f : capacitySeconds * 3.2258065f;

    reset();
}

// The coefficient and its cutoff can stay because they depend on brightness and sample rate, not
// on the audio that has passed through.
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

// The running state of one reverb for the length of a block, in registers: the previous line
// outputs and the low-pass. The reverb gets it back when this goes. A frame runs in two halves
// around line 0's pitch shifter, so that the shifters of two reverbs can run together.
class MatrixReverb8x8::Block
{
public:
    // While a Block lives, the reverb's own lineOut, low-pass and cutoff members are out of date.
    // The loads are unaligned because lineOut is a plain float array with no 16-byte guarantee.
    explicit Block (MatrixReverb8x8& reverbToRun) noexcept
        : reverb (reverbToRun),
          out { _mm_loadu_ps (reverbToRun.lineOut), _mm_loadu_ps (reverbToRun.lineOut + 4) },
          pole1 (reverbToRun.lowpass1),
          pole2 (reverbToRun.lowpass2),
          coefficient (reverbToRun.lowpassCoeff),
          cutoffOfCoefficient (reverbToRun.cachedCutoff),
          sizeScale (reverbToRun.sizeScale),
          twoPiOverFs (reverbToRun.twoPiOverFs)
    {
    }

    // This is the sole write-back of the block's results, so the Block must be gone before
    // avx2State or another Block reads the same reverb.
    ~Block()
    {
        _mm_storeu_ps (reverb.lineOut, out[0]);
        _mm_storeu_ps (reverb.lineOut + 4, out[1]);
        reverb.lowpass1 = pole1;
        reverb.lowpass2 = pole2;
        reverb.lowpassCoeff = coefficient;
        reverb.cachedCutoff = cutoffOfCoefficient;
    }

    // A copy would write its own state back when destroyed and could overwrite newer values.
    Block (const Block&) = delete;
    Block& operator= (const Block&) = delete;

    // The lines of one sample; runLines (in, delay, out) runs them four per register. Returns
    // line 0's output, the pitch shifter's input.
    template <typename RunLines>
    [[gnu::always_inline]] float runLines (RunLines& lines, float input, float size, float feedback, float modulation, float offset) noexcept
    {
        const float sizeFactor = sizeScale * 2.6667f * size + 0.2f;
        const float swing = offset + modulation;

        // Line j gets sum_m H[j][m] * lineOut[m] of the previous sample: the first stage of the
        // transform pairs line m with line m + 4, the rest runs inside each half.
        const __m128 gain = _mm_set1_ps (feedback);
        // The input enters every line at full level; the feedback gain applies to the matrix sums
        // alone.
        const __m128 dry = _mm_set1_ps (input);
        // The sum of the halves gives rows 0 to 3 and the difference rows 4 to 7. Being unscaled,
        // the matrix stretches the vector of outputs by sqrt(8), about 2.83, so a feedback near
        // 0.354 passes it on at equal length.
        const __m128 in[2] = { _mm_add_ps (_mm_mul_ps (hadamard4 (_mm_add_ps (out[0], out[1])), gain), dry),
                               _mm_add_ps (_mm_mul_ps (hadamard4 (_mm_sub_ps (out[0], out[1])), gain), dry) };

        // Even lines lengthen by the swing, odd lines shorten by it.
        const __m128 factor = _mm_set1_ps (sizeFactor);
        const __m128 signedSwing = _mm_xor_ps (_mm_set1_ps (swing), negateOddLanes);
        const __m128 delay[2] = { _mm_add_ps (_mm_mul_ps (baseLow, factor), signedSwing),
                                  _mm_add_ps (_mm_mul_ps (baseHigh, factor), signedSwing) };

        lines (in, delay, out);
        return _mm_cvtss_f32 (out[0]);
    }

    // The rest of the sample once the pitch shifter has run: the mix and the two-pole low-pass of
    // line 0, and the output.
    [[gnu::always_inline]] float finish (float direct, float shifted, float brightness) noexcept
    {
        // The weights add up to 1, so equal direct and shifted signals pass at unchanged level.
        const float mix = 0.85f * shifted + 0.15f * direct;

        // Squaring gives finer control at the dark end: brightness 0, 0.5 and 1 give 20, 6265 and
        // 25000 Hz.
        const float cutoff = 24980.0f * (brightness * brightness) + 20.0f;
        if (cutoff != cutoffOfCoefficient)
            recomputeCoefficient (cutoff);
        // The second pole follows the already updated first one. With a coefficient of 0.5 and a
        // mix stepping from 0 to 1, the poles go to 0.5 and 0.25, then to 0.75 and 0.5.
        pole1 = pole1 + (mix - pole1) * coefficient;
        pole2 = pole2 + (pole1 - pole2) * coefficient;
        out[0] = _mm_move_ss (out[0], _mm_set_ss (pole2));

        return 0.25f * sumOfLanes (_mm_add_ps (out[0], out[1]));
    }

private:
    static float entry (int j) noexcept { return delayTime[firstLineEntry + lineEntryStep * j]; }

    // Only while the brightness moves.
    [[gnu::noinline]] void recomputeCoefficient (float cutoff) noexcept
    {
        // Cutoff and coefficient have to change together, or a later sample would take an old
        // coefficient as current.
        cutoffOfCoefficient = cutoff;
        // For a positive cutoff the result lies between 0 and 1, so a pole moves towards its input
        // without passing it. 1000 Hz at 48 kHz gives 1 - exp(-0.1309), about 0.123.
        coefficient = 1.0f - std::exp (-cutoff * twoPiOverFs);
    }

    MatrixReverb8x8& reverb;
    __m128 out[2];
    float pole1, pole2, coefficient, cutoffOfCoefficient;
    const float sizeScale, twoPiOverFs;
    const __m128 baseLow = _mm_setr_ps (entry (0), entry (1), entry (2), entry (3));
    const __m128 baseHigh = _mm_setr_ps (entry (4), entry (5), entry (6), entry (7));
};

namespace
{
// Runs the eight lines of a frame when they run in step: one bank, two groups of four.
struct BankLines
{
    explicit BankLines (SimpleDelay (&lines)[MatrixReverb8x8::numLines]) noexcept : bank (lines) {}

    void operator() (const __m128 (&in)[2], const __m128 (&delay)[2], __m128 (&out)[2]) noexcept
    {
        out[0] = bank.processGroup (0, in[0], delay[0]);
        out[1] = bank.processGroup (1, in[1], delay[1]);
        // Both groups belong to one frame, so the bank moves on once, after the second.
        bank.advance();
    }

    SimpleDelay::Bank<MatrixReverb8x8::numLines> bank;
};

// Runs each line on its own; for lines without a buffer, which contribute 0.
struct SeparateLines
{
    void operator() (const __m128 (&in)[2], const __m128 (&delay)[2], __m128 (&out)[2]) noexcept
    {
        // The aligned stores and loads below fault on addresses that are not multiples of 16.
        alignas (16) float inputs[MatrixReverb8x8::numLines], delays[MatrixReverb8x8::numLines], outputs[MatrixReverb8x8::numLines];
        for (int g = 0; g < 2; ++g)
        {
            _mm_store_ps (inputs + 4 * g, in[g]);
            _mm_store_ps (delays + 4 * g, delay[g]);
        }
        for (int j = 0; j < MatrixReverb8x8::numLines; ++j)
            outputs[j] = lines[j].processFrame (inputs[j], delays[j]);
        for (int g = 0; g < 2; ++g)
            out[g] = _mm_load_ps (outputs + 4 * g);
    }

    SimpleDelay (&lines)[MatrixReverb8x8::numLines];
};
} // namespace

// The output must not overlap the input or control arrays: the AVX2 kernel stores a batch of
// output before it loads that batch's input and feedback.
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
    // An empty block leaves the output and the reverb's state untouched.
    if (numSamples < 1)
        return;

    const Controls controls[1] = { { input, size, feedback, pitch, modulation, brightness, offset, output } };
    if (! SimdKernel::avx2() || ! fitsAvx2Kernel())
    {
        processFrames (controls[0], 0, numSamples);
        return;
    }

    // A snapshot of the state, but with pointers to the real audio buffers. The kernel writes
    // audio in place, so the write indexes must be taken back afterwards or they would lag behind
    // the buffers.
    Avx2State state = avx2State();
    Avx2State* const states[1] = { &state };
    void* const contexts[1] = { this };
    MatrixReverb8x8Avx2::process (states, controls, numSamples, &runFramesForAvx2, contexts);
    takeAvx2State (state);
}

bool MatrixReverb8x8::fitsAvx2Kernel() const noexcept
{
    // The buffers of any rate the engine runs at are far longer than the kernel needs.
    constexpr int shortestBuffer = MatrixReverb8x8Avx2::minimumBufferSize;
    // The lines must be in step because the kernel keeps one size and one write index for all
    // eight. The pitch shifter's buffer is separate and needs its own checks.
    return SimpleDelay::runInStep (lines) && lines[0].size >= shortestBuffer && pitchShifter.buffer != nullptr
           && pitchShifter.size >= shortestBuffer;
}

MatrixReverb8x8::Avx2State MatrixReverb8x8::avx2State() noexcept
{
    // The loops below copy by this side's counts into arrays sized by the kernel's.
    static_assert (PitchShifter::voiceCount == MatrixReverb8x8Avx2::numVoices && numLines == MatrixReverb8x8Avx2::numLines);
    Avx2State state;
    auto& bank = state.lines;
    for (int j = 0; j < numLines; ++j)
    {
        // Borrowed, not copied: the line still owns the buffer, which must not be reallocated
        // while the state is in use.
        bank.buffer[j] = lines[j].buffer.get();
        bank.delayTime[j] = delayTime[firstLineEntry + lineEntryStep * j];
        state.lineOut[j] = lineOut[j];
    }
    bank.size = lines[0].size;
    bank.writeIndex = lines[0].writeIndex;
    bank.sampleRate = lines[0].sampleRate;
    bank.longest = static_cast<float> (lines[0].maxDelaySamples);

    auto& voices = state.pitch;
    voices.buffer = pitchShifter.buffer.get();
    voices.size = pitchShifter.size;
    voices.writeIndex = pitchShifter.writeIndex;
    for (int v = 0; v < PitchShifter::voiceCount; ++v)
    {
        voices.phase[v] = pitchShifter.phase[v];
        voices.offset[v] = pitchShifter.offset[v];
        voices.period[v] = pitchShifter.period[v];
    }
    voices.fadeLength = static_cast<float> (pitchShifter.fadeLength);
    voices.fadeSlope = pitchShifter.fadeSlope;
    voices.gain = pitchShifter.gain;
    voices.lastPitchShift = pitchShifter.lastPitchShift;
    voices.ratio = pitchShifter.ratio;

    state.lowpass1 = lowpass1;
    state.lowpass2 = lowpass2;
    state.lowpassCoeff = lowpassCoeff;
    state.cachedCutoff = cachedCutoff;
    state.sizeScale = sizeScale;
    state.twoPiOverFs = twoPiOverFs;
    return state;
}

// Copies back what the kernel changes. Sizes, periods, offsets, fades, gain and scales are
// read-only to it and stay as they are.
void MatrixReverb8x8::takeAvx2State (const Avx2State& state) noexcept
{
    for (int j = 0; j < numLines; ++j)
    {
        // The one shared index goes to every line, which keeps them in step.
        lines[j].writeIndex = state.lines.writeIndex;
        lineOut[j] = state.lineOut[j];
    }
    pitchShifter.writeIndex = state.pitch.writeIndex;
    for (int v = 0; v < PitchShifter::voiceCount; ++v)
        pitchShifter.phase[v] = state.pitch.phase[v];
    pitchShifter.lastPitchShift = state.pitch.lastPitchShift;
    pitchShifter.ratio = state.pitch.ratio;
    lowpass1 = state.lowpass1;
    lowpass2 = state.lowpass2;
    lowpassCoeff = state.lowpassCoeff;
    cachedCutoff = state.cachedCutoff;
}

// The kernel calls this for a batch of eight frames whose delays are too short to read ahead, and
// for the frames left over: 100 frames leave 4 after twelve batches.
void MatrixReverb8x8::runFramesForAvx2 (void* reverb, Avx2State& state, const Controls& controls, int start, int count) noexcept
{
    auto& self = *static_cast<MatrixReverb8x8*> (reverb);
    // The members are stale while the kernel runs, so its state comes in first; the refreshed copy
    // goes back once processFrames has returned and its Block has written back.
    self.takeAvx2State (state);
    self.processFrames (controls, start, count);
    state = self.avx2State();
}

void MatrixReverb8x8::processFrames (const Controls& controls, int start, int count) noexcept
{
    const float *input = controls.input + start, *size = controls.size + start, *feedback = controls.feedback + start,
                *pitch = controls.pitch + start, *modulation = controls.modulation + start,
                *brightness = controls.brightness + start;
    float* const output = controls.output + start;
    const float offset = controls.offset;

    Block block (*this);
    PitchShifter* const shifters[1] = { &pitchShifter };
    PitchShifter::Running<1> shifter (shifters);
    // A generic lambda, so that each way of running the lines gets its own loop and the choice is
    // made once per call, not per frame.
    auto run = [&] (auto&& lines)
    {
        for (int k = 0; k < count; ++k)
        {
            float direct[1] = { block.runLines (lines, input[k], size[k], feedback[k], modulation[k], offset) };
            float shifted[1];
            shifter.processFrame (direct, pitch[k], shifted);
            output[k] = block.finish (direct[0], shifted[0], brightness[k]);
        }
    };

    if (SimpleDelay::runInStep (lines))
        run (BankLines (lines));
    else
        run (SeparateLines { lines });
}

// Left and right must be different reverbs, since each one's state is copied out and written back
// separately.
void MatrixReverb8x8::processPair (MatrixReverb8x8& left,
                                   MatrixReverb8x8& right,
                                   const float* inputLeft,
                                   const float* inputRight,
                                   const float* size,
                                   const float* feedback,
                                   const float* pitch,
                                   const float* modulation,
                                   const float* brightness,
                                   float offsetLeft,
                                   float offsetRight,
                                   float* outputLeft,
                                   float* outputRight,
                                   int numSamples) noexcept
{
    if (numSamples < 1)
        return;

    if (SimdKernel::avx2() && left.fitsAvx2Kernel() && right.fitsAvx2Kernel())
    {
        Avx2State leftState = left.avx2State(), rightState = right.avx2State();
        Avx2State* const states[2] = { &leftState, &rightState };
        // Both entries share the same pitch pointer, one of the conditions under which the kernel
        // computes the voice phases once for both channels. Index 0 is left in states, controls
        // and contexts alike.
        const Controls controls[2] = {
            { inputLeft, size, feedback, pitch, modulation, brightness, offsetLeft, outputLeft },
            { inputRight, size, feedback, pitch, modulation, brightness, offsetRight, outputRight }
        };
        void* const contexts[2] = { &left, &right };
        MatrixReverb8x8Avx2::process (states, controls, numSamples, &runFramesForAvx2, contexts);
        left.takeAvx2State (leftState);
        right.takeAvx2State (rightState);
        return;
    }

    if (! SimpleDelay::runInStep (left.lines) || ! SimpleDelay::runInStep (right.lines)
        || ! PitchShifter::runInStep (left.pitchShifter, right.pitchShifter))
    {
        // processBlock makes its own choice of kernel, so a reverb that fits AVX2 still uses it
        // when the other does not.
        left.processBlock (inputLeft, size, feedback, pitch, modulation, brightness, offsetLeft, outputLeft, numSamples);
        right.processBlock (inputRight, size, feedback, pitch, modulation, brightness, offsetRight, outputRight, numSamples);
        return;
    }

    // The two reverbs share nothing, so running them sample by sample side by side gives each
    // the result of its own processBlock; their lines and pitch voices fill the registers.
    Block blockLeft (left), blockRight (right);
    BankLines linesLeft (left.lines), linesRight (right.lines);
    PitchShifter* const shifters[2] = { &left.pitchShifter, &right.pitchShifter };
    PitchShifter::Running<2> shifter (shifters);
    for (int k = 0; k < numSamples; ++k)
    {
        const float direct[2] = { blockLeft.runLines (linesLeft, inputLeft[k], size[k], feedback[k], modulation[k], offsetLeft),
                                  blockRight.runLines (linesRight, inputRight[k], size[k], feedback[k], modulation[k], offsetRight) };
        float shifted[2];
        // One call shifts both channels, so both line reads must come before it and both finishes
        // after.
        shifter.processFrame (direct, pitch[k], shifted);
        outputLeft[k] = blockLeft.finish (direct[0], shifted[0], brightness[k]);
        outputRight[k] = blockRight.finish (direct[1], shifted[1], brightness[k]);
    }
}
