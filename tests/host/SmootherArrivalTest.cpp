// The controls of the built module end exactly on their values, on a fresh instance (which glides
// from zero) and after a knob has moved: the dry path becomes an exact gain and a whole-sample
// pre-delay an exact delay, with no interpolation left over.
#include "tests/host/TestHost.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace tessarine::host;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
// Far longer than the slowest glide takes to arrive (about 0.4 s for the levels and delays).
constexpr double kDeadlineSeconds = 10.0;

using Check = std::function<bool (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)>;

// Feeds the instance the same input again and again until the check holds for two inputs in a
// row, or the deadline passes; returns the seconds of audio that took, or a negative number.
double secondsUntil (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input, const Check& holds)
{
    const auto period = static_cast<double> (input.getNumSamples()) / kRate;
    int inARow = 0;
    for (double elapsed = 0.0; elapsed < kDeadlineSeconds; elapsed += period)
    {
        auto output = input;
        processInBlocks (instance, output, [] (int) { return kBlock; });
        inARow = holds (input, output) ? inARow + 1 : 0;
        if (inARow == 2)
            return elapsed + period;
    }
    return -1.0;
}

struct KnobPosition
{
    float normalised;
    float exactValue;
};

TEST (SmootherArrival, DryLevelEndsOnAnExactGainFreshAndAfterTheKnobMoved)
{
    auto instance = loadPlugin (kRate, kBlock);
    ASSERT_NE (instance, nullptr);
    findParameter (*instance, "Return")->setValueNotifyingHost (0.0f);
    auto* inputLevel = findParameter (*instance, "Input");
    const auto signal = makeSignal (2, 4800, kRate);

    // "Input" is quadratic: 100 % and 25 %, dry gains 1 and 0.25, then back to 100 %.
    for (const auto position : { KnobPosition { 1.0f, 1.0f }, KnobPosition { 0.5f, 0.25f }, KnobPosition { 1.0f, 1.0f } })
    {
        SCOPED_TRACE ("dry gain " + std::to_string (position.exactValue));
        inputLevel->setValueNotifyingHost (position.normalised);
        const auto took = secondsUntil (*instance, signal, [gain = position.exactValue] (const auto& in, const auto& out) {
            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < in.getNumSamples(); ++n)
                    if (out.getSample (c, n) != in.getSample (c, n) * gain)
                        return false;
            return true;
        });
        EXPECT_GT (took, 0.0) << "the dry level never became exact";
    }
}

TEST (SmootherArrival, ClickThroughNegativePreDelayComesOutAsOneSampleFreshAndAfterTheKnobMoved)
{
    auto instance = loadPlugin (kRate, kBlock);
    ASSERT_NE (instance, nullptr);
    findParameter (*instance, "Return")->setValueNotifyingHost (0.0f);
    auto* preDelay = findParameter (*instance, "PreDelay");

    // A click every half second, only the dry path heard.
    juce::AudioBuffer<float> click (2, 24000);
    click.clear();
    click.setSample (0, 0, 1.0f);
    click.setSample (1, 0, 1.0f);

    // "PreDelay" is linear from -1000 to 1000 ms: -100, -50 and -100 ms again.
    for (const auto position : { KnobPosition { 0.45f, 4800.0f }, KnobPosition { 0.475f, 2400.0f }, KnobPosition { 0.45f, 4800.0f } })
    {
        const auto delay = static_cast<int> (position.exactValue);
        SCOPED_TRACE ("dry delay of " + std::to_string (delay) + " samples");
        preDelay->setValueNotifyingHost (position.normalised);
        const auto took = secondsUntil (*instance, click, [delay] (const auto&, const auto& out) {
            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < out.getNumSamples(); ++n)
                    if (out.getSample (c, n) != (n == delay ? 1.0f : 0.0f))
                        return false;
            return true;
        });
        EXPECT_GT (took, 0.0) << "the click never came out as one sample";
    }
}
} // namespace
