// A host block holding a NaN or an infinity, in any layout and channel, also while the host
// switches bypass: the module takes the sample as silence, so everything it outputs, that block
// and every block after it, is what it outputs for the same input with a 0 in that place.
#include "tests/host/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace tessarine::host;
using Set = juce::AudioChannelSet;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
// 1.5 s: long enough for anything left in the pre-delay, the lines (up to 397 ms at the default
// size) or the pitch buffers to come round several times.
constexpr int kBlocks = 141;
constexpr int kBadBlock = 10;
constexpr int kBadSample = kBadBlock * kBlock + 100;

enum class Bypass
{
    never,
    duringTheBadBlock,
    switchedOffAtTheBadBlock,
    switchedOnAtTheBadBlock
};

bool bypassed (Bypass bypass, int block)
{
    switch (bypass)
    {
        case Bypass::never: return false;
        case Bypass::duringTheBadBlock: return block == kBadBlock - 1 || block == kBadBlock;
        case Bypass::switchedOffAtTheBadBlock: return block == kBadBlock - 2 || block == kBadBlock - 1;
        case Bypass::switchedOnAtTheBadBlock: return block == kBadBlock || block == kBadBlock + 1;
    }
    return false;
}

struct BadSample
{
    std::string name;
    Set input, output;
    int channel;
    float value;
    Bypass bypass;
};

void PrintTo (const BadSample& bad, std::ostream* os)
{
    *os << bad.name;
}

std::vector<BadSample> badSamples()
{
    struct Layout
    {
        const char* name;
        Set input, output;
        int channel;
    };
    const Layout layouts[] = { { "MonoToMonoLeft", Set::mono(), Set::mono(), 0 },
                               { "MonoToStereoLeft", Set::mono(), Set::stereo(), 0 },
                               { "StereoLeft", Set::stereo(), Set::stereo(), 0 },
                               { "StereoRight", Set::stereo(), Set::stereo(), 1 } };
    const std::pair<const char*, float> values[] = { { "NaN", std::numeric_limits<float>::quiet_NaN() },
                                                     { "PlusInfinity", std::numeric_limits<float>::infinity() },
                                                     { "MinusInfinity", -std::numeric_limits<float>::infinity() } };
    const std::pair<const char*, Bypass> bypasses[] = { { "", Bypass::never },
                                                        { "Bypassed", Bypass::duringTheBadBlock },
                                                        { "BypassSwitchedOff", Bypass::switchedOffAtTheBadBlock },
                                                        { "BypassSwitchedOn", Bypass::switchedOnAtTheBadBlock } };
    std::vector<BadSample> cases;
    for (const auto& layout : layouts)
        for (const auto& [valueName, value] : values)
            for (const auto& [bypassName, bypass] : bypasses)
                cases.push_back ({ std::string (layout.name) + valueName + bypassName, layout.input, layout.output,
                                   layout.channel, value, bypass });
    return cases;
}

// A fresh instance in the case's layout, dry and reverb both at full level, fed the test signal
// with the given value at the bad sample and bypass switched as the case says.
juce::AudioBuffer<float> render (const BadSample& bad, float valueAtBadSample)
{
    auto instance = createPlugin();
    if (instance == nullptr || ! instance->setBusesLayout (makeLayout (bad.input, bad.output)))
    {
        ADD_FAILURE() << "the layout is refused";
        return {};
    }
    instance->setRateAndBufferSizeDetails (kRate, kBlock);
    instance->prepareToPlay (kRate, kBlock);
    findParameter (*instance, "Return")->setValueNotifyingHost (1.0f);
    auto* bypass = instance->getBypassParameter();

    const int channels = juce::jmax (bad.input.size(), bad.output.size());
    auto buffer = makeSignal (channels, kBlocks * kBlock, kRate);
    buffer.setSample (bad.channel, kBadSample, valueAtBadSample);
    juce::MidiBuffer midi;
    for (int block = 0; block < kBlocks; ++block)
    {
        bypass->setValueNotifyingHost (bypassed (bad.bypass, block) ? 1.0f : 0.0f);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), channels, block * kBlock, kBlock);
        instance->processBlock (view, midi);
    }
    return buffer;
}

class NonFiniteInput : public testing::TestWithParam<BadSample>
{
};

TEST_P (NonFiniteInput, IsTakenAsSilenceAndLeavesNothingBehind)
{
    const auto& bad = GetParam();
    const auto hit = render (bad, bad.value);
    const auto clean = render (bad, 0.0f);
    ASSERT_EQ (hit.getNumChannels(), clean.getNumChannels());

    for (int c = 0; c < hit.getNumChannels(); ++c)
        for (int n = 0; n < hit.getNumSamples(); ++n)
        {
            const float got = hit.getSample (c, n);
            if (c == bad.channel && n == kBadSample && bypassed (bad.bypass, kBadBlock))
            {
                // Bypass hands the host its own input back, the bad sample included.
                EXPECT_TRUE (std::isnan (bad.value) ? std::isnan (got) : got == bad.value) << "the bypassed sample";
                continue;
            }
            ASSERT_EQ (got, clean.getSample (c, n)) << "channel " << c << ", sample " << n << " (block " << n / kBlock << ")";
        }

    // The reverb still answers: at the end the output is more than the dry signal.
    const auto signal = makeSignal (hit.getNumChannels(), hit.getNumSamples(), kRate);
    float reverb = 0.0f;
    for (int n = hit.getNumSamples() - kBlock * 20; n < hit.getNumSamples(); ++n)
        reverb = std::max (reverb, std::abs (hit.getSample (0, n) - signal.getSample (0, n)));
    EXPECT_GT (reverb, 0.01f);
}

INSTANTIATE_TEST_SUITE_P (Engine,
                          NonFiniteInput,
                          testing::ValuesIn (badSamples()),
                          [] (const testing::TestParamInfo<BadSample>& info) { return info.param.name; });
} // namespace
