/*
 * Pins down how SimpleDelay behaves when every sample comes with its own delay in seconds: what
 * whole and fractional delays return, how out-of-range and NaN delays read, and what prepare() and
 * clear() leave behind. Low sample rates and simple inputs keep the expected values easy to work
 * out by hand. processFrame is checked against such values and then serves as the reference for
 * processBlock and SimpleDelay::Bank, which must match it exactly and not just closely. A line
 * gives output only once it is prepared, and preparing it again starts from silence.
 */
#include "engine/dsp/SimpleDelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// A prepared line; push() feeds samples at one fixed delay and returns the outputs.
struct DelayLine : ::testing::Test
{
    SimpleDelay line;

    // The line keeps its history between calls, so a test that needs a fresh start calls clear()
    // or prepare() first.
    std::vector<float> push (const std::vector<float>& input, float delaySeconds)
    {
        std::vector<float> output;
        for (float x : input)
            output.push_back (line.processFrame (x, delaySeconds));
        return output;
    }
};

struct WholeDelay
{
    float sampleRate;
    int samples;
};

class WholeSampleDelay : public ::testing::TestWithParam<WholeDelay>
{
};

TEST_P (WholeSampleDelay, ReturnsTheInputOfKCallsEarlierUnchanged)
{
    const auto [sampleRate, samples] = GetParam();
    SimpleDelay line;
    line.prepare (sampleRate);

    const float delaySeconds = static_cast<float> (samples) / sampleRate;
    // The comparison below is exact, so the read must fall on a whole sample. If the product
    // rounded to slightly less than 1024, the line would blend neighbouring samples and the test
    // would blame the wrong thing.
    ASSERT_EQ (delaySeconds * sampleRate, static_cast<float> (samples)) << "the table needs exact products";

    std::vector<float> inputs;
    // 7919 and 2001 share no factor, so any 2001 successive inputs all differ and a read one
    // sample off cannot pass by luck. For n = 1 the remainder is 1916, which gives about 0.916.
    for (int n = 0; n < samples + 300; ++n)
        inputs.push_back (0.001f * static_cast<float> ((n * 7919) % 2001) - 1.0f);

    for (size_t n = 0; n < inputs.size(); ++n)
    {
        // The first calls reach back before any input and must read silence. With a delay of 0 the
        // call returns its own input.
        const float expected = n >= static_cast<size_t> (samples) ? inputs[n - static_cast<size_t> (samples)] : 0.0f;
        ASSERT_EQ (line.processFrame (inputs[n], delaySeconds), expected) << "call " << n;
    }
}

INSTANTIATE_TEST_SUITE_P (DelayLine,
                          WholeSampleDelay,
                          ::testing::Values (WholeDelay { 48000.0f, 0 },
                                             WholeDelay { 48000.0f, 1 },
                                             WholeDelay { 48000.0f, 2 },
                                             WholeDelay { 32768.0f, 1024 },
                                             WholeDelay { 44100.0f, 44100 },
                                             WholeDelay { 1024.0f, 1023 }));

TEST_F (DelayLine, PrepareSizesTheLineForOneSecond)
{
    // The capacity is one second in samples, and the buffer holds two samples more than that.
    line.prepare (44100.0f);
    EXPECT_EQ (line.getMaxDelaySamples(), 44100);
    EXPECT_EQ (line.getSize(), 44102);
    EXPECT_EQ (line.getSampleRate(), 44100.0f);
}

TEST_F (DelayLine, DelaysOutsideTheCapacityAreClamped)
{
    // Length 1024 at 1024 Hz, so the clamped reads stand on whole samples.
    line.prepare (1024.0f);
    // On this ramp the output tells the delay: the last input is 1100, so a delay of 1024 samples
    // gives 76 and no delay gives 1100. The ramp is longer than the line, so even the longest read
    // lands on written samples.
    std::vector<float> ramp;
    for (int n = 0; n < 1100; ++n)
        ramp.push_back (static_cast<float> (n + 1));

    struct Case
    {
        float requestedSeconds;
        float expectedSamples;
    };
    // At 1024 Hz, 1.0e9 s is about 1.0e12 samples, more than an int holds, so the limit has to
    // apply before any conversion to an integer position.
    for (const Case c : { Case { 2.0f, 1024.0f }, Case { 1.0e9f, 1024.0f }, Case { -0.5f, 0.0f }, Case { -1.0e9f, 0.0f } })
    {
        line.clear();
        const auto output = push (ramp, c.requestedSeconds);
        const float last = ramp.back();
        EXPECT_EQ (output.back(), last - c.expectedSamples) << "requested " << c.requestedSeconds << " s";
    }
}

TEST_F (DelayLine, NanDelayReadsAsZeroInsteadOfLeavingTheBuffer)
{
    line.prepare (1000.0f);
    // NaN compares false with everything, so it can slip through an ordinary range check. Read as
    // a delay of 0, it returns the sample just written.
    EXPECT_EQ (line.processFrame (0.75f, std::nanf ("")), 0.75f);
}

TEST_F (DelayLine, HalfwayBetweenEqualPairsReturnsTheMean)
{
    line.prepare (1000.0f);
    // The mean is -0.2. The pairs are symmetric about the read position, so the outer taps must
    // not pull the result to either side.
    const float a = 0.3f;
    const float b = -0.7f;
    // History ... a, a, b, b with the read halfway between the inner a and b: taps a, a, b, b.
    for (float x : { a, a, b, b })
        line.processFrame (x, 0.0f);
    // The next call writes 0, so b, b, a, a sit at 1, 2, 3, 4 samples back; 2.5 lies between them.
    EXPECT_FLOAT_EQ (line.processFrame (0.0f, 0.0025f), (a + b) / 2.0f);
}

TEST_F (DelayLine, ConstantInputGivesTheConstantForAnyFractionalDelay)
{
    line.prepare (48000.0f);
    // 100 samples more than the capacity, so the read for 0.99999 s, about 47999.5 samples back,
    // finds only the constant and none of the silence left by clear().
    const std::vector<float> constant (48100, 0.625f);
    for (float delay : { 0.00001f, 0.0123456f, 0.5f, 0.99999f })
    {
        line.clear();
        const auto output = push (constant, delay);
        EXPECT_NEAR (output.back(), 0.625f, 1.0e-6f) << delay;
    }
}

TEST_F (DelayLine, SilentAfterPrepareAndClearUntilTheFirstSampleArrives)
{
    line.prepare (8000.0f);
    // Fills the line with ones first, so that anything clear() left behind would show up in the
    // silent outputs below.
    push (std::vector<float> (500, 1.0f), 0.01f);
    line.clear();

    std::vector<float> impulse (200, 0.0f);
    impulse[0] = 1.0f;
    const auto output = push (impulse, 0.01f); // 80 samples
    for (int n = 0; n < 79; ++n)
        ASSERT_EQ (output[static_cast<size_t> (n)], 0.0f) << n;
    EXPECT_EQ (output[80], 1.0f);
}

// The delay swings around the centre as a sine. At 48 kHz the first case runs from about -2.4 to
// 7.2 samples, so it also crosses below zero.
struct DelaySweep
{
    const char* name;
    float centreSeconds;
    float swingSeconds;
};

class BlockProcessing : public ::testing::TestWithParam<DelaySweep>
{
};

// Block processing, in place or not, gives exactly what processFrame gives sample by sample,
// for delays that move near the newest sample, in the middle, and near and past the capacity.
TEST_P (BlockProcessing, InPlaceMatchesSeparateArraysAndProcessFrame)
{
    const auto [name, centreSeconds, swingSeconds] = GetParam();
    constexpr float rate = 48000.0f;
    SimpleDelay frames, separate, inPlace;
    frames.prepare (rate);
    separate.prepare (rate);
    inPlace.prepare (rate);

    const int n = 120000;
    // The output starts at 99, a value the line cannot produce from this input, so a sample that
    // processBlock skipped is noticed. 120000 samples take the one-second line round its buffer
    // more than twice.
    std::vector<float> input (static_cast<size_t> (n)), delay (static_cast<size_t> (n)), output (static_cast<size_t> (n), 99.0f);
    for (int k = 0; k < n; ++k)
    {
        const auto i = static_cast<size_t> (k);
        input[i] = std::sin (0.01f * static_cast<float> (k)) + (k % 1000 == 7 ? 1.0f : 0.0f);
        delay[i] = centreSeconds + swingSeconds * std::sin (0.0007f * static_cast<float> (k));
        // NaN comes in single samples between ordinary delays, so one bad delay must not spoil the
        // others handled in the same step.
        if (k % 4099 == 0)
            delay[i] = std::nanf ("");
    }
    std::vector<float> buffer = input;

    // Uneven block lengths, so the four-sample steps start anywhere.
    for (int start = 0, length = 1; start < n; start += length, length = length % 37 + 3)
    {
        // The lengths run 1, 4, 7 and so on to 37, then 3, 6 and onwards, never above 39; the last
        // block is cut to end at n.
        const int count = std::min (length, n - start);
        separate.processBlock (input.data() + start, delay.data() + start, output.data() + start, count);
        inPlace.processBlock (buffer.data() + start, delay.data() + start, buffer.data() + start, count);
    }

    for (int k = 0; k < n; ++k)
    {
        const auto i = static_cast<size_t> (k);
        // The reference reads the untouched input, since buffer has been overwritten by its own
        // output.
        const float expected = frames.processFrame (input[i], delay[i]);
        ASSERT_EQ (output[i], expected) << name << ", sample " << k;
        ASSERT_EQ (buffer[i], expected) << name << ", sample " << k;
    }
}

INSTANTIATE_TEST_SUITE_P (DelayLine,
                          BlockProcessing,
                          ::testing::Values (DelaySweep { "around the newest samples", 0.00005f, 0.0001f },
                                             DelaySweep { "middle", 0.01f, 0.004f },
                                             DelaySweep { "near the capacity", 0.9999f, 0.0002f },
                                             DelaySweep { "past the capacity", 1.2f, 0.3f }));

TEST_F (DelayLine, UnpreparedLineReturnsZeroAndLeavesBlocksUntouched)
{
    // Without prepare() a frame gives 0, while a block leaves the output array alone; the 42s tell
    // "not written" from "written as zero".
    EXPECT_FALSE (line.isPrepared());
    EXPECT_EQ (line.processFrame (1.0f, 0.0f), 0.0f);

    std::vector<float> input (16, 1.0f), delay (16, 0.0f), output (16, 42.0f);
    line.processBlock (input.data(), delay.data(), output.data(), 16);
    EXPECT_EQ (output, std::vector<float> (16, 42.0f));

    line.prepare (1000.0f);
    line.processBlock (input.data(), delay.data(), output.data(), 0);
    EXPECT_EQ (output, std::vector<float> (16, 42.0f)) << "an empty block writes nothing";
}

TEST_F (DelayLine, PreparingAgainReplacesTheBufferWithASilentOneAtTheNewRate)
{
    line.prepare (44100.0f);
    // Leaves ones in the old buffer, so the check for zeros below would find any that were carried
    // over.
    push (std::vector<float> (1000, 1.0f), 0.001f);

    line.prepare (96000.0f);
    EXPECT_EQ (line.getSize(), 96002);
    EXPECT_EQ (line.getMaxDelaySamples(), 96000);
    const float* history = line.getBuffer();
    for (int i = 0; i < line.getSize(); ++i)
        ASSERT_EQ (history[i], 0.0f) << i;

    // Delays now count samples at the new rate.
    std::vector<float> impulse (200, 0.0f);
    impulse[0] = 1.0f;
    EXPECT_EQ (push (impulse, 0.001f)[96], 1.0f);
}
} // namespace

namespace
{
// The reverb runs its lines four per register; every lane must give what processFrame gives.
TEST (DelayLineBank, MatchesProcessFrameOnEveryLaneExactly)
{
    constexpr size_t numLines = 8;
    SimpleDelay banked[numLines];
    SimpleDelay single[numLines];
    for (size_t j = 0; j < numLines; ++j)
    {
        banked[j].prepare (1000.0f);
        single[j].prepare (1000.0f);
    }
    // All eight lines have the same rate and have taken no input yet, so they must count as in
    // step before a Bank is built on them.
    ASSERT_TRUE (SimpleDelay::runInStep (banked));

    // Delays sweep the whole line, past both ends of the capacity and through the wrap of the
    // read position; one lane reads NaN now and then.
    unsigned state = 7u;
    // The upper 24 bits of the state fit a float exactly, and dividing by 2^24 gives values from 0
    // to just below 1.
    auto next = [&state] { state = state * 1664525u + 1013904223u; return static_cast<float> (state >> 8) / 16777216.0f; };
    {
        SimpleDelay::Bank<numLines> bank (banked);
        for (int n = 0; n < 5000; ++n)
        {
            // _mm_load_ps and _mm_store_ps require addresses aligned to 16 bytes.
            alignas (16) float input[numLines], delay[numLines], expected[numLines], got[numLines];
            for (size_t j = 0; j < numLines; ++j)
            {
                input[j] = next() - 0.5f;
                // The delay ranges from about -1.3 to 1.6 s against a capacity of 1 s. The factor
                // j + 1 gives each line its own sweep speed, so the lanes of one register read at
                // different places.
                delay[j] = 1.2f * std::sin (0.001f * static_cast<float> (n * static_cast<int> (j + 1))) + 0.5f * next() - 0.1f;
                if (j == 5 && n % 97 == 0)
                    delay[j] = std::nanf ("");
                expected[j] = single[j].processFrame (input[j], delay[j]);
            }
            for (size_t g = 0; g < numLines / 4; ++g)
                _mm_store_ps (got + 4 * g, bank.processGroup (g, _mm_load_ps (input + 4 * g), _mm_load_ps (delay + 4 * g)));
            bank.advance();
            for (size_t j = 0; j < numLines; ++j)
                ASSERT_EQ (got[j], expected[j]) << "line " << j << ", frame " << n;
        }
    }
    // The bank hands the write position back: the lines go on as separate lines.
    for (size_t j = 0; j < numLines; ++j)
        EXPECT_EQ (banked[j].processFrame (0.25f, 0.0f), single[j].processFrame (0.25f, 0.0f));
}
} // namespace
