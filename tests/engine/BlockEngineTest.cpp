#include "engine/ParameterIds.h"
#include "tests/engine/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using namespace tessarine::test;
using namespace morwendal;

constexpr double rate = 48000.0;
constexpr int block = 512;

// Level smoothing coefficient at 48 kHz (0.25 s smoothing time).
const float levelCoeff = static_cast<float> (1.0 - std::exp (-2.0 * M_PI / static_cast<double> (0.25f * 48000.0f)));

// A stereo engine at 48 kHz, prepared and reset (controls jump), with time-invariant reverb
// settings: pitch 0 and no modulation.
struct SteadyEngine
{
    explicit SteadyEngine (float preDelayMs, float inputLevel, float returnLevel, int ins = 2, int outs = 2)
        : harness (ins, outs)
    {
        harness.set (kParameter_PreDelay, preDelayMs);
        harness.set (kParameter_Pitch, 0.0f);
        harness.set (kParameter_Depth, 0.0f);
        harness.set (kParameter_Input, inputLevel);
        harness.set (kParameter_Return, returnLevel);
        harness.prepare (rate, block);
        harness.processor().reset();
    }

    Channels run (const std::vector<float>& signal) { return harness.process ({ signal, signal }, block); }

    ProcessorHarness harness;
};

struct Routing
{
    float preDelayMs;
    int dryDelay;
    int reverbDelay;
};

class PreDelayRouting : public ::testing::TestWithParam<Routing>
{
};

TEST_P (PreDelayRouting, SignChoosesTheDelayedSignalAndSmallValuesRaiseToOneMillisecond)
{
    const auto [preDelayMs, dryDelay, reverbDelay] = GetParam();
    const auto input = impulse (8192);

    const auto dry = SteadyEngine (preDelayMs, 100.0f, 0.0f).run (input);
    for (const auto& channel : dry)
        for (size_t n = 0; n < channel.size(); ++n)
            ASSERT_NEAR (channel[n], n == static_cast<size_t> (dryDelay) ? 1.0f : 0.0f, 1.0e-4f) << "dry sample " << n;

    const auto reference = SteadyEngine (0.0f, 0.0f, 100.0f).run (input);
    const auto wet = SteadyEngine (preDelayMs, 0.0f, 100.0f).run (input);
    for (size_t c = 0; c < 2; ++c)
    {
        ASSERT_GT (energy (reference[c], 0, 8192), 0.1);
        for (size_t n = 0; n < static_cast<size_t> (reverbDelay); ++n)
            ASSERT_EQ (wet[c][n], 0.0f);
        for (size_t n = 0; n + static_cast<size_t> (reverbDelay) < 8192; ++n)
            ASSERT_NEAR (wet[c][n + static_cast<size_t> (reverbDelay)], reference[c][n], 2.0e-3f) << "reverb sample " << n;
    }
}

INSTANTIATE_TEST_SUITE_P (BlockEngine,
                          PreDelayRouting,
                          ::testing::Values (Routing { 0.4f, 0, 48 }, Routing { 1.0f, 0, 48 }, Routing { 10.0f, 0, 480 },
                                             Routing { -0.4f, 48, 0 }, Routing { -1.0f, 48, 0 }, Routing { -10.0f, 480, 0 },
                                             Routing { 0.0f, 0, 0 }));

TEST (BlockEngine, PreDelayOfZeroFreezesTheLinesWithTheirContent)
{
    SteadyEngine engine (-1.0f, 100.0f, 0.0f);
    auto& harness = engine.harness;

    // The impulse enters the dry line on the last sample of the first block.
    const auto first = harness.process ({ impulse (block, block - 1), impulse (block, block - 1) }, block);
    EXPECT_EQ (first[0][block - 1], 0.0f);

    harness.set (kParameter_PreDelay, 0.0f);
    const auto frozen = engine.run (std::vector<float> (block, 0.0f));
    EXPECT_EQ (energy (frozen[0], 0, block), 0.0) << "a running line would have let the impulse out";

    // Back to a negative delay: the line resumes where it stopped, with the delay that glided
    // towards 0 during the frozen block (about 36.7 samples), so the impulse comes out now.
    harness.set (kParameter_PreDelay, -1.0f);
    const auto resumed = engine.run (std::vector<float> (block, 0.0f));
    const float glided = 0.001f * std::pow (1.0f - levelCoeff, static_cast<float> (block)) * 48000.0f;
    double sum = 0.0;
    for (int n = 0; n < block; ++n)
        sum += resumed[0][static_cast<size_t> (n)];
    EXPECT_NEAR (sum, 1.0, 0.05);
    const auto peak = std::max_element (resumed[0].begin(), resumed[0].end()) - resumed[0].begin();
    EXPECT_NEAR (static_cast<float> (peak), glided - 1.0f, 1.5f);
}

// A control that sets a delay time, moved at a block boundary. The impulse goes in before the
// move and comes out during the glide; where it comes out tells the delay it met there.
struct DelayGlide
{
    const char* what;
    const juce::String* id;
    float from;
    float to;
    float smoothingSeconds;
    int impulseBeforeMove;
    float inputLevel;
    float returnLevel;
};

void PrintTo (const DelayGlide& glide, std::ostream* os)
{
    *os << glide.what;
}

class DelayGlideTimes : public ::testing::TestWithParam<DelayGlide>
{
};

struct Arrival
{
    int samplesAfterMove;
    int delay;
};

// Where the impulse comes out, moving the control at a block boundary: the last sample of the
// left output louder than a hundredth of it. The dry path lets it out once; with Decay 0 each
// reverb line lets it out once, the longest line last.
Arrival arrivalOfTheImpulse (const DelayGlide& glide, float heldAt, float movedTo)
{
    constexpr int moveAt = 32 * block;
    constexpr int length = moveAt + 100 * block;
    const int impulseAt = moveAt - glide.impulseBeforeMove;

    SteadyEngine engine (0.0f, glide.inputLevel, glide.returnLevel);
    engine.harness.set (kParameter_Decay, 0.0f);
    engine.harness.set (*glide.id, heldAt);
    const auto input = impulse (length, static_cast<size_t> (impulseAt));
    engine.run (std::vector<float> (input.begin(), input.begin() + moveAt));
    engine.harness.set (*glide.id, movedTo);
    const auto after = engine.run (std::vector<float> (input.begin() + moveAt, input.end()))[0];

    int last = -1;
    for (int n = 0; n < static_cast<int> (after.size()); ++n)
        if (std::abs (after[static_cast<size_t> (n)]) > 0.01f)
            last = n;
    EXPECT_GE (last, 0) << "the impulse did not come out after the move";
    EXPECT_LT (last, static_cast<int> (after.size()) - block) << "the impulse may still be on its way";
    return { last, moveAt + last - impulseAt };
}

// The delay an impulse meets during the glide lies where a one-pole with the control's smoothing
// time has got to at that moment, 1 - exp (-2 pi t / T) of the way; the delays met with the
// control held at either end give the scale. Size glides ten times more slowly than the others,
// so that the room does not warble.
TEST_P (DelayGlideTimes, TheDelayMetDuringTheGlideIsWhereTheSmoothingTimeHasBroughtIt)
{
    const auto& glide = GetParam();
    const auto atStart = arrivalOfTheImpulse (glide, glide.from, glide.from).delay;
    const auto atEnd = arrivalOfTheImpulse (glide, glide.to, glide.to).delay;
    const auto during = arrivalOfTheImpulse (glide, glide.from, glide.to);
    ASSERT_GT (std::abs (atEnd - atStart), 500) << "the control does not change the delay";

    const double reached = static_cast<double> (during.delay - atStart) / (atEnd - atStart);
    const double seconds = (during.samplesAfterMove + 1) / rate;
    const double expected = 1.0 - std::exp (-2.0 * M_PI * seconds / glide.smoothingSeconds);
    EXPECT_NEAR (reached, expected, 0.01) << "met " << seconds << " s after the move";
}

// "PreDelay" below 0 delays the dry sound; Size sets the reverb lines' lengths, the longest line
// 397 ms at 30 % and about twice that at 70 %. The moves are small enough for their time that the
// delay never grows much faster than time runs, so the impulse passes the line's output once.
INSTANTIATE_TEST_SUITE_P (BlockEngine,
                          DelayGlideTimes,
                          ::testing::Values (DelayGlide { "pre-delay", &kParameter_PreDelay, -100.0f, -120.0f, 0.25f, 4000, 100.0f, 0.0f },
                                             DelayGlide { "size", &kParameter_Size, 30.0f, 70.0f, 2.5f, 12800, 0.0f, 100.0f }));

TEST (BlockEngine, DecayZeroLeavesOnlyTheFirstPassAndFullDecayRingsOn)
{
    struct Tail
    {
        double firstHalfSecond, secondSecond, thirdSecond;
    };
    auto tail = [] (float decay)
    {
        SteadyEngine engine (100.0f, 0.0f, 100.0f);
        engine.harness.set (kParameter_Decay, decay);
        const auto out = engine.run (impulse (static_cast<size_t> (rate * 3.0)))[0];
        return Tail { energy (out, 0, 24000), energy (out, 48000, 96000), energy (out, 96000, 144000) };
    };

    const auto none = tail (0.0f);
    EXPECT_GT (none.firstHalfSecond, 0.1) << "the first pass through the lines is heard";
    EXPECT_EQ (none.secondSecond, 0.0) << "without feedback nothing is left after the longest line";

    // Energy lost per second: the loop gain is the cube root of Decay, just under 1 at 100 %,
    // where only line 0's pitch shifter and low-pass take energy out.
    const auto standard = tail (80.0f);
    const auto full = tail (100.0f);
    EXPECT_GT (standard.thirdSecond / standard.secondSecond, 0.2);
    EXPECT_LT (standard.thirdSecond / standard.secondSecond, 0.45);
    EXPECT_GT (full.thirdSecond / full.secondSecond, 0.55);
    EXPECT_LT (full.thirdSecond / full.secondSecond, 1.0);
}

struct MonoInput
{
    int outs;
    const char* layout;
};

class MonoInputLayouts : public ::testing::TestWithParam<MonoInput>
{
};

// A mono input gives what the stereo engine gives for the same signal on both inputs: mono out is
// its left channel (only the left pre-delay and reverb run, and channel 1 of the buffer is never
// touched), stereo out is both of its channels.
TEST_P (MonoInputLayouts, MatchTheStereoEngineFedTheSameSignalTwice)
{
    const auto [outs, layout] = GetParam();
    const auto input = whiteNoise (20000, 0.5f);

    ProcessorHarness stereo (2, 2);
    stereo.prepare (rate, block);
    const auto reference = stereo.process ({ input, input }, block);
    ASSERT_NE (reference[0], reference[1]) << "the opposite line offsets decorrelate the reverb channels";

    ProcessorHarness mono (1, outs);
    mono.prepare (rate, block);
    const auto out = mono.process ({ input }, block, 2, 7.0f);

    EXPECT_EQ (out[0], reference[0]) << layout;
    if (outs == 1)
        EXPECT_EQ (out[1], std::vector<float> (input.size(), 7.0f)) << layout;
    else
        EXPECT_EQ (out[1], reference[1]) << layout;
}

INSTANTIATE_TEST_SUITE_P (BlockEngine,
                          MonoInputLayouts,
                          ::testing::Values (MonoInput { 1, "mono in, mono out" }, MonoInput { 2, "mono in, stereo out" }));

TEST (BlockEngine, BlockPartitionDoesNotChangeTheResult)
{
    // Pieces of the prepared size for longer blocks, one empty block per call for size 0.
    const auto input = whiteNoise (6000, 0.5f);
    ProcessorHarness reference (2, 2);
    reference.prepare (rate, block);
    const auto expected = reference.process ({ input, input }, block);

    for (int hostBlock : { 1, 64, 511, 2 * block, 6000 })
    {
        ProcessorHarness harness (2, 2);
        harness.prepare (rate, block);
        EXPECT_EQ (harness.process ({ input, input }, hostBlock), expected) << "host block " << hostBlock;
    }
}

TEST (BlockEngine, EmptyBlocksAdvanceNothingButLetWaitingSmoothersJump)
{
    const std::vector<float> ones (block, 1.0f);
    auto levelAfterReset = [&] (bool emptyBlockFirst)
    {
        ProcessorHarness harness (2, 2);
        harness.set (kParameter_Return, 0.0f);
        harness.prepare (rate, block);
        harness.processor().reset();
        if (emptyBlockFirst)
            harness.process ({ {}, {} }, 0);
        harness.set (kParameter_Input, 0.0f);
        return harness.process ({ ones, ones }, block)[0];
    };

    EXPECT_EQ (levelAfterReset (false)[0], 0.0f) << "the first block after reset jumps to the new level";
    const auto glide = levelAfterReset (true);
    EXPECT_FLOAT_EQ (glide[0], 1.0f - levelCoeff) << "the empty block took the old level, so this one glides";

    // Interleaved empty blocks change nothing.
    const auto input = whiteNoise (4 * block, 0.5f);
    ProcessorHarness plain (2, 2), interleaved (2, 2);
    plain.prepare (rate, block);
    interleaved.prepare (rate, block);
    const auto expected = plain.process ({ input, input }, 4 * block);
    Channels got (2);
    for (int b = 0; b < 4; ++b)
    {
        interleaved.process ({ {}, {} }, 0);
        const std::vector<float> piece (input.begin() + b * block, input.begin() + (b + 1) * block);
        const auto out = interleaved.process ({ piece, piece }, block);
        for (size_t c = 0; c < 2; ++c)
            got[c].insert (got[c].end(), out[c].begin(), out[c].end());
    }
    EXPECT_EQ (got, expected);
}

struct StartCase
{
    bool reset;
    const char* what;
};

class FirstBlocks : public ::testing::TestWithParam<StartCase>
{
};

TEST_P (FirstBlocks, GlideFromZeroAfterConstructionAndStartAtTheTargetsAfterReset)
{
    const auto [reset, what] = GetParam();
    ProcessorHarness harness (2, 2);
    harness.set (kParameter_Return, 0.0f);
    harness.prepare (rate, block);
    if (reset)
        harness.processor().reset();

    const auto out = harness.process ({ std::vector<float> (block, 1.0f), std::vector<float> (block, 1.0f) }, block);
    for (size_t c = 0; c < 2; ++c)
        for (int k = 0; k < block; ++k)
        {
            const float expected = reset ? 1.0f : 1.0f - std::pow (1.0f - levelCoeff, static_cast<float> (k + 1));
            ASSERT_NEAR (out[c][static_cast<size_t> (k)], expected, 2.0e-5f) << what << ", sample " << k;
        }
}

INSTANTIATE_TEST_SUITE_P (BlockEngine,
                          FirstBlocks,
                          ::testing::Values (StartCase { false, "after construction" }, StartCase { true, "after reset" }));

// A level turned off glides down towards 0 and then is 0 exactly, within seconds; as every
// control, it costs nothing more per sample from there. On the audio thread, where denormals are
// flushed, its one-pole stops about 1e-35 short of 0, and that last distance is taken at once:
// one float at a time it would take half an hour.
TEST (BlockEngine, ALevelTurnedOffEndsOnExactSilenceWithinSeconds)
{
    SteadyEngine engine (0.0f, 100.0f, 0.0f);
    const std::vector<float> ones (static_cast<size_t> (5 * rate), 1.0f);
    engine.run (std::vector<float> (block, 1.0f));
    engine.harness.set (kParameter_Input, 0.0f);
    const auto out = engine.run (ones)[0];

    size_t silentFrom = out.size();
    while (silentFrom > 0 && out[silentFrom - 1] == 0.0f)
        --silentFrom;
    ASSERT_LT (silentFrom, out.size() - static_cast<size_t> (rate)) << "still not silent " << out.back() << " after 4 s";
    EXPECT_GT (silentFrom, static_cast<size_t> (rate)) << "the level went off at once instead of gliding";
    EXPECT_LT (out[silentFrom - 1], 1.0e-30f);
}

TEST (BlockEngine, SecondPrepareAtANewRateResizesLinesAndBuffers)
{
    ProcessorHarness harness (2, 2);
    harness.set (kParameter_PreDelay, -1000.0f);
    harness.set (kParameter_Return, 0.0f);
    harness.prepare (44100.0, 1024);
    harness.process ({ whiteNoise (3000, 0.5f), whiteNoise (3000, 0.5f) }, 1024);

    harness.prepare (96000.0, 256);
    harness.processor().reset();
    const auto out = harness.process ({ impulse (96100), impulse (96100) }, 700);
    for (size_t c = 0; c < 2; ++c)
        for (size_t n = 0; n < out[c].size(); ++n)
            ASSERT_NEAR (out[c][n], n == 96000 ? 1.0f : 0.0f, 1.0e-4f) << "one second at the new rate, sample " << n;
}
} // namespace

namespace
{
using namespace tessarine::test;

TEST (BlockEngine, UnpreparedProcessorPassesTheAudioThrough)
{
    ProcessorHarness harness (2, 2);
    const auto input = whiteNoise (1000, 0.5f);
    const auto out = harness.process ({ input, input }, 256);
    EXPECT_EQ (out[0], input);
    EXPECT_EQ (out[1], input);
}

struct PreparedRate
{
    const char* what;
    double asked;
    double runsAt;
};

void PrintTo (const PreparedRate& prepared, std::ostream* os)
{
    *os << prepared.what;
}

class PreparedRates : public ::testing::TestWithParam<PreparedRate>
{
};

// Hosts have been seen to prepare with a rate of 0 before the real one; the engine then runs at
// 44.1 kHz instead of sizing its lines to nothing. It does so for any rate below 1 kHz; from
// 1 kHz on it runs at the rate it is given. 1 ms of dry delay shows the rate: the impulse comes
// out that many samples late, between two samples where the count is not whole.
TEST_P (PreparedRates, RatesBelowOneKilohertzFallBackToFortyFourPointOne)
{
    const auto& prepared = GetParam();
    ProcessorHarness harness (2, 2);
    harness.set (morwendal::kParameter_PreDelay, -1.0f);
    harness.set (morwendal::kParameter_Return, 0.0f);
    harness.prepare (prepared.asked, 64);
    harness.processor().reset();
    const auto out = harness.process ({ impulse (200), impulse (200) }, 64)[0];

    const double delay = prepared.runsAt * 0.001;
    double around = 0.0;
    for (size_t n = 0; n < out.size(); ++n)
        if (std::abs (static_cast<double> (n) - delay) <= 3.0)
            around += out[n];
        else
            ASSERT_EQ (out[n], 0.0f) << "sample " << n;
    EXPECT_NEAR (around, 1.0, 0.005);
    EXPECT_GT (out[static_cast<size_t> (delay)], 0.8f);
}

INSTANTIATE_TEST_SUITE_P (BlockEngine,
                          PreparedRates,
                          ::testing::Values (PreparedRate { "zero", 0.0, 44100.0 },
                                             PreparedRate { "negative", -48000.0, 44100.0 },
                                             PreparedRate { "not a number", std::nan (""), 44100.0 },
                                             PreparedRate { "infinite", std::numeric_limits<double>::infinity(), 44100.0 },
                                             PreparedRate { "500 Hz, below the floor", 500.0, 44100.0 },
                                             PreparedRate { "1 kHz, the floor itself", 1000.0, 1000.0 }));
} // namespace

namespace
{
using namespace tessarine::test;

// Finite input near the float limit overflows inside the reverb (the lines' output sum) about
// a pre-delay and a line later. The block where that reaches the output comes out silent and
// leaves nothing behind: everything after it is finite and the reverb answers new sound.
TEST (BlockEngine, OverflowInsideTheReverbIsClearedWhereItReachesTheOutput)
{
    constexpr int blocks = 200;
    constexpr int hugeBlock = 5;
    auto input = whiteNoise (static_cast<size_t> (blocks * block), 0.5f);
    const auto huge = whiteNoise (block, 3.0e38f, 5u);
    std::copy (huge.begin(), huge.end(), input.begin() + hugeBlock * block);

    ProcessorHarness harness (2, 2);
    harness.set (morwendal::kParameter_Return, 100.0f);
    harness.prepare (rate, block);
    harness.processor().reset();
    const auto out = harness.process ({ input, input }, block);

    int silencedBlock = -1;
    for (int b = hugeBlock + 1; b < blocks && silencedBlock < 0; ++b)
        if (std::all_of (out[0].begin() + b * block, out[0].begin() + (b + 1) * block, [] (float y) { return y == 0.0f; }))
            silencedBlock = b;
    ASSERT_GT (silencedBlock, hugeBlock) << "the overflow never reached the output";

    float reverb = 0.0f;
    for (size_t c = 0; c < 2; ++c)
        for (size_t n = 0; n < out[c].size(); ++n)
        {
            ASSERT_TRUE (std::isfinite (out[c][n])) << "channel " << c << ", sample " << n;
            if (n >= out[c].size() - 20 * block)
                reverb = std::max (reverb, std::abs (out[c][n] - input[n]));
        }
    EXPECT_GT (reverb, 0.01f);
}
} // namespace
