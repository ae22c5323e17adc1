// The AVX2 and SSE2 kernels give the same bits: both run on the same input with moving
// controls, for one reverb, for the two channels' pair, for a delay line and through the whole
// processor, and every output sample must match bit for bit.
#include "engine/dsp/MatrixReverb8x8.h"
#include "engine/ParameterIds.h"
#include "engine/dsp/SimdKernel.h"
#include "engine/dsp/SimpleDelay.h"
#include "engine/dsp/SineLfo.h"
#include "tests/engine/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
using namespace tessarine::test;
using Kernel = SimdKernel::Choice;

// Selects a kernel for the life of the object, then goes back to the processor's own choice.
class KernelChoice
{
public:
    explicit KernelChoice (Kernel kernel) : previous (SimdKernel::get())
    {
        SimdKernel::set (kernel);
    }
    ~KernelChoice() { SimdKernel::set (previous); }

private:
    Kernel previous;
};

// Index of the first sample whose bits differ, or -1.
long firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return 0;
    for (size_t n = 0; n < a.size(); ++n)
        if (std::memcmp (&a[n], &b[n], sizeof (float)) != 0)
            return static_cast<long> (n);
    return -1;
}

class KernelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! SimdKernel::avx2Supported())
            GTEST_SKIP() << "this processor has no AVX2";
    }
};

// Per-sample controls that move through every region: Size from 0 to 100 %, pitch from -12 to
// +12 with a steady 0 (a voice then stays at the write head), the full modulation swing, a
// steady and a moving brightness, and feedback up to the engine's largest.
struct ControlSignals
{
    ControlSignals (size_t length, float sampleRate)
        : input (whiteNoise (length, 0.9f, 7u)), inputRight (whiteNoise (length, 0.9f, 8u)), size (length),
          feedback (length), pitch (length), modulation (length), brightness (length)
    {
        for (size_t k = 0; k < length; ++k)
        {
            const float x = static_cast<float> (k) / static_cast<float> (length);
            size[k] = x < 0.5f ? 2.0f * x : 2.0f - 2.0f * x;
            feedback[k] = 0.3535f * (x < 0.8f ? 1.0f : 0.5f);
            pitch[k] = x < 0.2f ? 12.0f : (x < 0.4f ? 0.0f : -12.0f + 24.0f * x);
            modulation[k] = 0.002f * std::sin (2.0f * static_cast<float> (M_PI) * 3.0f * static_cast<float> (k) / sampleRate);
            brightness[k] = x < 0.3f ? 1.0f : 1.0f - x;
        }
    }

    std::vector<float> input, inputRight, size, feedback, pitch, modulation, brightness;
};

struct ReverbCase
{
    float sampleRate;
    int blockSize;
    bool pair;
    // The right reverb runs some frames alone first, so the pair's lines and voices differ.
    bool staggered = false;
};

void PrintTo (const ReverbCase& c, std::ostream* os)
{
    *os << (c.pair ? "pair" : "single") << (c.staggered ? " out of step" : "") << " at " << c.sampleRate
        << " Hz, blocks of " << c.blockSize;
}

class ReverbKernels : public KernelTest, public ::testing::WithParamInterface<ReverbCase>
{
};

std::pair<std::vector<float>, std::vector<float>> runReverbs (Kernel kernel, const ReverbCase& c, const ControlSignals& s)
{
    const KernelChoice choice (kernel);
    EXPECT_EQ (SimdKernel::get(), kernel);
    MatrixReverb8x8 left, right;
    left.prepare (c.sampleRate);
    right.prepare (c.sampleRate);

    const size_t length = s.input.size();
    std::vector<float> outLeft (length), outRight (length);
    if (c.staggered)
        right.processBlock (s.inputRight.data(), s.size.data(), s.feedback.data(), s.pitch.data(), s.modulation.data(),
                            s.brightness.data(), 0.0001f, outRight.data(), 333);
    for (size_t start = 0; start < length; start += static_cast<size_t> (c.blockSize))
    {
        const int count = static_cast<int> (std::min (static_cast<size_t> (c.blockSize), length - start));
        const auto at = [start] (const std::vector<float>& v) { return v.data() + start; };
        if (c.pair)
            MatrixReverb8x8::processPair (left, right, at (s.input), at (s.inputRight), at (s.size), at (s.feedback),
                                          at (s.pitch), at (s.modulation), at (s.brightness), -0.0001f, 0.0001f,
                                          outLeft.data() + start, outRight.data() + start, count);
        else
            left.processBlock (at (s.input), at (s.size), at (s.feedback), at (s.pitch), at (s.modulation),
                               at (s.brightness), -0.0001f, outLeft.data() + start, count);
    }
    return { outLeft, outRight };
}

TEST_P (ReverbKernels, GiveTheSameBits)
{
    const auto c = GetParam();
    const ControlSignals signals (static_cast<size_t> (3.0f * c.sampleRate), c.sampleRate);

    const auto sse2 = runReverbs (Kernel::sse2, c, signals);
    const auto avx2 = runReverbs (Kernel::avx2, c, signals);

    ASSERT_GT (energy (sse2.first, 0, sse2.first.size()), 1.0);
    EXPECT_EQ (firstDifference (sse2.first, avx2.first), -1);
    EXPECT_EQ (firstDifference (sse2.second, avx2.second), -1);
}

// 44.1, 48 and 96 kHz in host-sized blocks and in blocks that leave frames after the batches;
// at 4 kHz the shortest line delays fall below a batch, which then runs frame by frame.
INSTANTIATE_TEST_SUITE_P (MatrixReverb,
                          ReverbKernels,
                          ::testing::Values (ReverbCase { 44100.0f, 512, true }, ReverbCase { 48000.0f, 64, true },
                                             ReverbCase { 96000.0f, 333, true }, ReverbCase { 48000.0f, 1, false },
                                             ReverbCase { 44100.0f, 37, false }, ReverbCase { 4000.0f, 64, true },
                                             ReverbCase { 48000.0f, 64, true, true }));

struct DelayCase
{
    float sampleRate;
    int blockSize;
    bool inPlace;
};

void PrintTo (const DelayCase& c, std::ostream* os)
{
    *os << c.sampleRate << " Hz, blocks of " << c.blockSize << (c.inPlace ? ", in place" : "");
}

class DelayKernels : public KernelTest, public ::testing::WithParamInterface<DelayCase>
{
};

// A delay that sweeps from below 0 through every length to beyond the one-second capacity and
// back, with jumps and stretches of whole and near-zero delays.
std::vector<float> runDelay (Kernel kernel, const DelayCase& c, const std::vector<float>& input)
{
    const KernelChoice choice (kernel);
    SimpleDelay line;
    line.prepare (c.sampleRate);

    const size_t length = input.size();
    std::vector<float> delay (length);
    for (size_t k = 0; k < length; ++k)
    {
        const float x = static_cast<float> (k) / static_cast<float> (length);
        delay[k] = x < 0.1f ? 3.0f / c.sampleRate : -0.01f + 1.2f * std::abs (std::sin (7.0f * x));
        if (k % 997 < 20)
            delay[k] = static_cast<float> (k % 5) / c.sampleRate;
    }

    std::vector<float> output = input;
    for (size_t start = 0; start < length; start += static_cast<size_t> (c.blockSize))
    {
        const int count = static_cast<int> (std::min (static_cast<size_t> (c.blockSize), length - start));
        const float* source = c.inPlace ? output.data() + start : input.data() + start;
        line.processBlock (source, delay.data() + start, output.data() + start, count);
    }
    return output;
}

TEST_P (DelayKernels, GiveTheSameBits)
{
    const auto c = GetParam();
    const auto input = whiteNoise (static_cast<size_t> (4.0f * c.sampleRate), 0.9f, 3u);
    const auto sse2 = runDelay (Kernel::sse2, c, input);
    const auto avx2 = runDelay (Kernel::avx2, c, input);
    ASSERT_GT (energy (sse2, 0, sse2.size()), 1.0);
    EXPECT_EQ (firstDifference (sse2, avx2), -1);
}

INSTANTIATE_TEST_SUITE_P (DelayLine,
                          DelayKernels,
                          ::testing::Values (DelayCase { 48000.0f, 512, true }, DelayCase { 44100.0f, 64, false },
                                             DelayCase { 96000.0f, 13, true }, DelayCase { 8000.0f, 1000, false }));

// The oscillator at every frequency the engine sends and beyond, in blocks that end between batches.
TEST_F (KernelTest, SineLfoGivesTheSameBits)
{
    const size_t length = 200000;
    std::vector<float> frequency (length);
    for (size_t k = 0; k < length; ++k)
        frequency[k] = 0.05f + 400.0f * std::pow (static_cast<float> (k) / static_cast<float> (length), 3.0f);

    auto run = [&] (Kernel kernel)
    {
        const KernelChoice choice (kernel);
        SineLfo lfo;
        lfo.incPerHz = 1.0f / 44100.0f;
        std::vector<float> out (length);
        for (size_t start = 0; start < length; start += 77)
            lfo.processBlock (frequency.data() + start, out.data() + start, static_cast<int> (std::min<size_t> (77, length - start)));
        return out;
    };
    const auto sse2 = run (Kernel::sse2);
    const auto avx2 = run (Kernel::avx2);
    ASSERT_GT (energy (sse2, 0, length), 1000.0);
    EXPECT_EQ (firstDifference (sse2, avx2), -1);
}

struct ProcessorCase
{
    int ins;
    int outs;
    double sampleRate;
    int blockSize;
};

void PrintTo (const ProcessorCase& c, std::ostream* os)
{
    *os << c.ins << " in, " << c.outs << " out at " << c.sampleRate << " Hz, blocks of " << c.blockSize;
}

class ProcessorKernels : public KernelTest, public ::testing::WithParamInterface<ProcessorCase>
{
};

// A fresh processor (its controls gliding from 0) fed noise while its parameters move every
// 0.2 s, as an automating host would move them.
Channels runProcessor (Kernel kernel, const ProcessorCase& c)
{
    using namespace morwendal;
    const KernelChoice choice (kernel);
    ProcessorHarness harness (c.ins, c.outs);
    harness.prepare (c.sampleRate, c.blockSize);

    struct Moves
    {
        float size, pitch, decay, brightness, frequency, depth, preDelay;
    };
    const Moves moves[] = { { 30.0f, 12.0f, 80.0f, 100.0f, 0.5f, 25.0f, 100.0f }, { 100.0f, 0.0f, 100.0f, 40.0f, 5.0f, 100.0f, -20.0f },
                            { 0.0f, -12.0f, 0.0f, 0.0f, 0.05f, 100.0f, 0.0f },   { 60.0f, 7.0f, 95.0f, 75.0f, 2.0f, 50.0f, 3.0f } };

    const auto segment = static_cast<size_t> (0.2 * c.sampleRate);
    Channels output (static_cast<size_t> (c.outs));
    for (int s = 0; s < 15; ++s)
    {
        const auto& m = moves[s % 4];
        for (const auto& [id, value] : { std::pair { kParameter_Size, m.size }, { kParameter_Pitch, m.pitch },
                                         { kParameter_Decay, m.decay }, { kParameter_Brightness, m.brightness },
                                         { kParameter_Frequency, m.frequency }, { kParameter_Depth, m.depth },
                                         { kParameter_PreDelay, m.preDelay } })
            harness.set (id, value);
        Channels input;
        for (int ch = 0; ch < c.ins; ++ch)
            input.push_back (whiteNoise (segment, 0.5f, static_cast<unsigned> (17 * s + ch + 1)));
        const auto out = harness.process (input, c.blockSize);
        for (size_t ch = 0; ch < output.size(); ++ch)
            output[ch].insert (output[ch].end(), out[ch].begin(), out[ch].end());
    }
    return output;
}

TEST_P (ProcessorKernels, GiveTheSameBits)
{
    const auto c = GetParam();
    const auto sse2 = runProcessor (Kernel::sse2, c);
    const auto avx2 = runProcessor (Kernel::avx2, c);
    for (size_t ch = 0; ch < sse2.size(); ++ch)
    {
        ASSERT_GT (energy (sse2[ch], 0, sse2[ch].size()), 1.0) << "channel " << ch;
        EXPECT_EQ (firstDifference (sse2[ch], avx2[ch]), -1) << "channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P (BlockEngine,
                          ProcessorKernels,
                          ::testing::Values (ProcessorCase { 2, 2, 48000.0, 64 }, ProcessorCase { 2, 2, 44100.0, 512 },
                                             ProcessorCase { 1, 2, 96000.0, 100 }, ProcessorCase { 1, 1, 48000.0, 480 },
                                             ProcessorCase { 2, 2, 22050.0, 7 }));

// Whole chunks need every line delay to leave room for them: frame k of a chunk must read
// nothing that the chunk writes. The shortest delay the engine sends is line 0's 19 ms at the
// smallest Size factor 0.2, shortened by the largest swing (2 ms of modulation and the channel
// offset of 0.1 ms): 81.6 samples at 48 kHz, 75 at 44.1 kHz, enough for whole chunks of 64
// frames at the usual rates.
TEST (MatrixReverb, ShortestLineDelayLeavesRoomForWholeChunks)
{
    const float shortestSeconds = delayTime[7] * 0.2f - 0.002f - 0.0001f;
    EXPECT_NEAR (shortestSeconds * 48000.0f, 81.6f, 0.01f);
    const float wholeChunk = MatrixReverb8x8Avx2::shortestDelaySamples
                             + static_cast<float> ((MatrixReverb8x8Avx2::maxChunkBatches - 1) * MatrixReverb8x8Avx2::batchFrames);
    EXPECT_GT (shortestSeconds * 44100.0f, wholeChunk);
}
} // namespace
