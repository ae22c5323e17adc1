// The controls of the built module end exactly on their values, on a fresh instance (which glides
// from zero) and after a knob has moved: the dry path becomes an exact gain and a whole-sample
// pre-delay an exact delay, with no interpolation left over. And a glide ends as smoothly as it
// ran: no click where it arrives.
#include "tests/host/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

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

// A steady sine of a whole number of hertz on both channels, its phase taken modulo a whole
// period so that it repeats exactly, bit for bit, every second.
juce::AudioBuffer<float> steadySine (int frequency, int numSamples)
{
    const auto rate = static_cast<long> (kRate);
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int n = 0; n < numSamples; ++n)
    {
        const auto phase = juce::MathConstants<double>::twoPi * static_cast<double> (frequency * static_cast<long> (n) % rate) / kRate;
        buffer.setSample (0, n, static_cast<float> (0.5 * std::sin (phase)));
        buffer.setSample (1, n, buffer.getSample (0, n));
    }
    return buffer;
}

// Sets parameters by normalised value and starts from them: one block delivers the values,
// processing off and on makes the controls take them at once.
void settle (juce::AudioPluginInstance& instance, const std::vector<std::pair<const char*, float>>& values)
{
    for (const auto& [name, normalised] : values)
        findParameter (instance, name)->setValueNotifyingHost (normalised);
    juce::AudioBuffer<float> silence (2, kBlock);
    silence.clear();
    processInBlocks (instance, silence, [] (int) { return kBlock; });
    setProcessing (instance, false);
    setProcessing (instance, true);
}

// Runs the whole signal through the instance in blocks, moving one knob at the block that
// starts at changeSample.
juce::AudioBuffer<float> renderWithMove (juce::AudioPluginInstance& instance, juce::AudioBuffer<float> signal,
                                         int changeSample, const char* knob, float normalised)
{
    juce::AudioBuffer<float> before (signal.getArrayOfWritePointers(), 2, 0, changeSample);
    juce::AudioBuffer<float> after (signal.getArrayOfWritePointers(), 2, changeSample, signal.getNumSamples() - changeSample);
    processInBlocks (instance, before, [] (int) { return kBlock; });
    findParameter (instance, knob)->setValueNotifyingHost (normalised);
    processInBlocks (instance, after, [] (int) { return kBlock; });
    return signal;
}

// The loudest click in [from, to) of one channel, in dB: the high-pass energy of 5 ms windows,
// each against the median of the windows within 100 ms around it. The fourth difference takes a
// sine of 1 kHz or below down by 70 dB or more and lets a jump through, so that a jump in a
// delay time stands out by tens of dB, while the slow change of pitch and level during a glide
// moves the median with it.
double loudestClickDb (const juce::AudioBuffer<float>& buffer, int channel, int from, int to)
{
    constexpr int order = 4;
    constexpr int window = 240;
    constexpr int hop = window / 2;
    constexpr int neighbourhood = 4800 / hop;

    std::vector<double> highPass (buffer.getReadPointer (channel), buffer.getReadPointer (channel) + buffer.getNumSamples());
    for (int pass = 0; pass < order; ++pass)
    {
        for (size_t n = highPass.size() - 1; n > 0; --n)
            highPass[n] -= highPass[n - 1];
        highPass[0] = 0.0;
    }

    std::vector<double> energy;
    for (size_t start = order; start + window <= highPass.size(); start += hop)
    {
        double sum = 0.0;
        for (size_t n = start; n < start + window; ++n)
            sum += highPass[n] * highPass[n];
        energy.push_back (sum);
    }

    double loudest = -1000.0;
    for (int w = (from - order) / hop; w < (to - order) / hop; ++w)
    {
        std::vector<double> around (energy.begin() + std::max (0, w - neighbourhood),
                                    energy.begin() + std::min (static_cast<int> (energy.size()), w + neighbourhood + 1));
        std::nth_element (around.begin(), around.begin() + static_cast<long> (around.size() / 2), around.end());
        loudest = std::max (loudest, 10.0 * std::log10 (energy[static_cast<size_t> (w)] / around[around.size() / 2]));
    }
    return loudest;
}

// Past its first three time constants a glide changes pitch and level too slowly to stand out;
// its start, where a one-pole sets off at full speed, is not what these tests look at.
int threeTimeConstants (double smoothingSeconds)
{
    return static_cast<int> (3.0 * smoothingSeconds * kRate / juce::MathConstants<double>::twoPi);
}

// A glide's end stays within a few dB of its surroundings (up to +5 dB where the quiet of the
// settled delay begins); a jump of a few samples in a delay time reaches +30 dB and more.
constexpr double kMostClickDb = 10.0;

// The dry path of a 1 kHz sine with its delay gliding from 900 ms to 1 s: the glide ends where
// the dry sound becomes the input exactly, one second late, and nothing stands out up to there.
TEST (GlideEnd, DryDelayGlidingToOneSecondArrivesWithoutAClick)
{
    auto instance = loadPlugin (kRate, kBlock);
    ASSERT_NE (instance, nullptr);
    // "PreDelay" is linear from -1000 to 1000 ms.
    settle (*instance, { { "Return", 0.0f }, { "PreDelay", 0.05f } });

    constexpr int changeSample = 113 * kBlock;
    constexpr int length = changeSample + 57 * kBlock;
    const auto input = steadySine (1000, length);
    const auto out = renderWithMove (*instance, input, changeSample, "PreDelay", 0.0f);

    int exactFrom = length;
    while (exactFrom > 48000 && out.getSample (0, exactFrom - 1) == input.getSample (0, exactFrom - 1 - 48000)
           && out.getSample (1, exactFrom - 1) == input.getSample (1, exactFrom - 1 - 48000))
        --exactFrom;
    const int measuredFrom = changeSample + threeTimeConstants (0.25);
    const int measuredTo = length - 4800;
    ASSERT_LT (exactFrom, measuredTo - 4800) << "the delay never became exactly one second";
    ASSERT_GT (exactFrom, measuredFrom) << "the delay arrived before the glide's end was looked at";

    for (int channel = 0; channel < 2; ++channel)
        EXPECT_LT (loudestClickDb (out, channel, measuredFrom, measuredTo), kMostClickDb)
            << "channel " << channel << "; the glide ended " << exactFrom - changeSample << " samples after the move";
}

// The reverb of a 440 Hz sine, without modulation or pitch shift, while Size glides from 30 % to
// 70 % over its seconds-long smoothing: the lines grow to twice their length, and nothing stands
// out where they stop.
TEST (GlideEnd, SizeGlideEndsWithoutAClickInTheReverb)
{
    const std::vector<std::pair<const char*, float>> settings {
        { "Input", 0.0f }, { "Depth", 0.0f }, { "Pitch", 0.5f }, { "Decay", 0.9f }, { "Size", 0.3f }
    };
    constexpr int changeSample = 94 * kBlock;
    constexpr int length = changeSample + 310 * kBlock;
    const auto input = steadySine (440, length);

    auto moved = loadPlugin (kRate, kBlock);
    auto still = loadPlugin (kRate, kBlock);
    ASSERT_NE (moved, nullptr);
    ASSERT_NE (still, nullptr);
    settle (*moved, settings);
    settle (*still, settings);
    const auto out = renderWithMove (*moved, input, changeSample, "Size", 0.7f);
    const auto unmoved = renderWithMove (*still, input, changeSample, "Size", 0.3f);

    float difference = 0.0f;
    for (int n = changeSample; n < length; ++n)
        difference = std::max (difference, std::abs (out.getSample (0, n) - unmoved.getSample (0, n)));
    ASSERT_GT (difference, 0.01f) << "the move did not reach the reverb";

    for (int channel = 0; channel < 2; ++channel)
        EXPECT_LT (loudestClickDb (out, channel, changeSample + threeTimeConstants (2.5), length - 4800), kMostClickDb)
            << "channel " << channel;
}
} // namespace
