// The instance's life as hosts drive it: preparation at every sample rate a host offers, blocks
// of any length, and processing switched off and on between blocks.
#include "tests/host/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace tessarine::host;

constexpr double kRate = 48000.0;
constexpr int kPrepared = 512;

// Runs the buffer through a freshly prepared stereo instance, in place. A module that does not
// load fails the test here: the buffer would come back untouched, and two untouched copies of a
// signal are equal.
void render (juce::AudioBuffer<float>& buffer, const std::function<int (int)>& blockSize)
{
    auto instance = loadPlugin (kRate, kPrepared);
    ASSERT_NE (instance, nullptr);
    processInBlocks (*instance, buffer, blockSize);
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));
    return largest;
}

void expectAudible (const juce::AudioBuffer<float>& buffer)
{
    EXPECT_TRUE (isFinite (buffer));
    const auto secondHalf = buffer.getNumSamples() / 2;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        EXPECT_GT (peak (buffer, channel, secondHalf), 0.01f) << "channel " << channel;
}

//==============================================================================
class SampleRates : public testing::TestWithParam<double>
{
};

// Prepared, processed, released and prepared again with other block sizes, and prepared twice in
// a row without a release in between.
TEST_P (SampleRates, PrepareProcessReleaseAndPrepareAgain)
{
    const auto rate = GetParam();
    const auto quarterSecond = (int) (rate / 4);
    auto instance = loadPlugin (rate, kPrepared);
    ASSERT_NE (instance, nullptr);

    for (const int blockSize : { kPrepared, 64, 4096, 1 << 13 })
    {
        SCOPED_TRACE ("block size " + std::to_string (blockSize));
        instance->releaseResources();
        instance->prepareToPlay (rate, blockSize * 2);
        instance->prepareToPlay (rate, blockSize);

        auto buffer = makeSignal (2, quarterSecond, rate);
        processInBlocks (*instance, buffer, [blockSize] (int) { return blockSize; });
        expectAudible (buffer);
    }
}

INSTANTIATE_TEST_SUITE_P (Conformance,
                          SampleRates,
                          testing::Values (22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0),
                          [] (const testing::TestParamInfo<double>& info) { return std::to_string ((int) info.param) + "Hz"; });

// One instance carried through every rate in turn, as a host does when the project rate changes.
TEST (ConformanceLifecycle, OneInstanceFollowsEveryRateChange)
{
    auto instance = loadPlugin (kRate, kPrepared);
    ASSERT_NE (instance, nullptr);
    for (const double rate : { 384000.0, 22050.0, 96000.0, 44100.0, 192000.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        instance->releaseResources();
        instance->setRateAndBufferSizeDetails (rate, kPrepared);
        instance->prepareToPlay (rate, kPrepared);
        auto buffer = makeSignal (2, (int) (rate / 8), rate);
        processInBlocks (*instance, buffer, [] (int) { return kPrepared; });
        expectAudible (buffer);
    }
}

//==============================================================================
struct BlockPattern
{
    const char* name;
    std::function<int (int)> blockSize;
};

// A repeatable sequence of lengths from 0 to twice the prepared size.
int scrambled (int block)
{
    return (int) ((juce::uint32) (block + 1) * 2654435761u % (2 * kPrepared + 1));
}

const BlockPattern blockPatterns[] = {
    { "SingleSamples", [] (int) { return 1; } },
    { "OddLengths", [] (int block) { const int lengths[] = { 37, 1, 511, 3, 255, 129, 7 }; return lengths[block % 7]; } },
    { "EmptyBlocksBetween", [] (int block) { return block % 2 == 0 ? 0 : 300; } },
    { "VaryingEveryCall", [] (int block) { return scrambled (block) / 2; } },
    { "VaryingUpToTwiceThePreparedSize", [] (int block) { return scrambled (block); } },
    { "TwiceThePreparedSize", [] (int) { return 2 * kPrepared; } },
    { "MuchLongerThanPrepared", [] (int block) { return block % 3 == 0 ? 5 * kPrepared + 3 : 17; } },
};

class BlockLengths : public testing::TestWithParam<BlockPattern>
{
};

// However the host cuts the audio into blocks, the output is the one that blocks of the
// prepared size give: nothing in the processing depends on the block boundaries while the
// parameters stay put.
TEST_P (BlockLengths, GiveTheSameOutputAsFullBlocks)
{
    const auto input = makeSignal (2, (int) kRate / 2, kRate);
    auto reference = input;
    ASSERT_NO_FATAL_FAILURE (render (reference, [] (int) { return kPrepared; }));
    auto output = input;
    ASSERT_NO_FATAL_FAILURE (render (output, GetParam().blockSize));

    // The reverb's return joins the dry signal after the pre-delay: equal outputs mean something
    // only when they are not the input passed through.
    EXPECT_GT (largestDifference (reference, input), 0.01f);
    expectAudible (output);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_NEAR (output.getSample (channel, i), reference.getSample (channel, i), 1.0e-5f)
                << "channel " << channel << ", sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Conformance,
                          BlockLengths,
                          testing::ValuesIn (blockPatterns),
                          [] (const testing::TestParamInfo<BlockPattern>& info) { return std::string (info.param.name); });

//==============================================================================
// The host's reset (processing off, deactivate, activate, processing on) between blocks: the
// instance keeps processing, and what it held before the reset is gone.
TEST (ConformanceLifecycle, ResetBetweenBlocksClearsWhatWasPlaying)
{
    auto instance = loadPlugin (kRate, kPrepared);
    ASSERT_NE (instance, nullptr);

    for (int round = 0; round < 8; ++round)
    {
        auto loud = makeSignal (2, kPrepared * 8, kRate);
        processInBlocks (*instance, loud, [] (int) { return kPrepared; });
        expectAudible (loud);

        instance->reset();

        juce::AudioBuffer<float> silence (2, kPrepared * 8);
        silence.clear();
        processInBlocks (*instance, silence, [] (int) { return kPrepared; });
        EXPECT_EQ (peak (silence, 0), 0.0f) << "round " << round;
        EXPECT_EQ (peak (silence, 1), 0.0f) << "round " << round;
    }
}

// Processing switched off and on from the audio thread between blocks, as hosts do when a track
// goes quiet, with blocks of changing length.
TEST (ConformanceLifecycleThreaded, ProcessingSwitchedOffAndOnFromTheAudioThread)
{
    auto instance = loadPlugin (kRate, kPrepared);
    ASSERT_NE (instance, nullptr);
    auto buffer = makeSignal (2, (int) kRate, kRate);

    runOnAudioThread ([&] {
        juce::MidiBuffer midi;
        for (int start = 0, block = 0; start < buffer.getNumSamples(); ++block)
        {
            const auto length = juce::jmin (scrambled (block) / 2, buffer.getNumSamples() - start);
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, start, length);
            instance->processBlock (view, midi);
            start += length;
            if (block % 5 == 4)
            {
                setProcessing (*instance, false);
                setProcessing (*instance, true);
            }
        }
    });

    expectAudible (buffer);
}
} // namespace
