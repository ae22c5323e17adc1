// The sound of the built module as a host hears it: the impulse response with the default
// parameters at 48 kHz, and the framework's bypass.
#include "tests/host/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace tessarine::host;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// Default pre-delay 100 ms; the lines are 19 ... 397 ms long at the default size. The LFO
// (±0.5 ms at the default depth) and the channel offsets (±0.1 ms) move each arrival by less
// than 32 samples.
constexpr int kPreDelaySamples = 4800;
constexpr double kLineMilliseconds[] = { 19, 61, 107, 163, 223, 271, 337, 397 };
constexpr int kArrivalTolerance = 32;

int arrivalSample (int line)
{
    return kPreDelaySamples + static_cast<int> (std::lround (kLineMilliseconds[line] * kRate / 1000.0));
}

TEST (Sound, ImpulseWithDefaultsGivesUnityDryAndTheLineArrivalsAfterThePreDelay)
{
    auto instance = loadPlugin (kRate, kBlock);
    ASSERT_NE (instance, nullptr);
    // As a host that starts playback: processing off and on, so the controls start at their values.
    setProcessing (*instance, false);
    setProcessing (*instance, true);

    juce::AudioBuffer<float> buffer (2, static_cast<int> (kRate / 2));
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    processInBlocks (*instance, buffer, [] (int) { return kBlock; });
    ASSERT_TRUE (isFinite (buffer));

    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE ("channel " + std::to_string (channel));
        EXPECT_NEAR (buffer.getSample (channel, 0), 1.0f, 1.0e-6f) << "the dry impulse at unity";

        int first = 1;
        while (first < buffer.getNumSamples() && std::abs (buffer.getSample (channel, first)) < 1.0e-6f)
            ++first;
        EXPECT_NEAR (first, arrivalSample (0), kArrivalTolerance) << "first reverb arrival: line 0 after the pre-delay";

        // Line 0's copy is quieter: 15 % direct (the rest is pitch-shifted) through the low-pass.
        for (int line = 0; line < 8; ++line)
        {
            float loudest = 0.0f;
            for (int n = arrivalSample (line) - kArrivalTolerance; n <= arrivalSample (line) + kArrivalTolerance; ++n)
                loudest = std::max (loudest, std::abs (buffer.getSample (channel, n)));
            EXPECT_GT (loudest, line == 0 ? 0.005f : 0.03f) << "line " << line;
        }
    }
}

TEST (Sound, BypassPassesTheInputUnchanged)
{
    auto instance = loadPlugin (kRate, kBlock);
    ASSERT_NE (instance, nullptr);
    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    bypass->setValueNotifyingHost (1.0f);

    const auto input = makeSignal (2, static_cast<int> (kRate / 4), kRate);
    auto buffer = input;
    processInBlocks (*instance, buffer, [] (int) { return kBlock; });

    for (int channel = 0; channel < 2; ++channel)
        for (int n = 0; n < input.getNumSamples(); ++n)
            ASSERT_EQ (buffer.getSample (channel, n), input.getSample (channel, n)) << "channel " << channel << ", sample " << n;
}
} // namespace
