// Bus layouts as a host negotiates them with the module: the accepted pairs process audio, the
// refused ones are refused and leave the instance working in the layout it had.
#include "tests/host/TestHost.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessarine::host;
using Set = juce::AudioChannelSet;

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

struct LayoutCase
{
    const char* name;
    Set input;
    Set output;
};

// Two channels that are not left and right.
Set surroundPair()
{
    return Set::channelSetWithChannels ({ Set::leftSurround, Set::rightSurround });
}

std::string layoutName (const testing::TestParamInfo<LayoutCase>& info)
{
    return info.param.name;
}

// Prepares the instance in its current layout, runs a signal through it and checks that every
// output channel carries finite, audible output.
void expectProcessesAudio (juce::AudioPluginInstance& instance)
{
    instance.prepareToPlay (kRate, kBlock);
    const auto numChannels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    auto buffer = makeSignal (numChannels, kBlock * 16, kRate);
    processInBlocks (instance, buffer, [] (int) { return kBlock; });
    EXPECT_TRUE (isFinite (buffer));
    for (int channel = 0; channel < instance.getTotalNumOutputChannels(); ++channel)
        EXPECT_GT (peak (buffer, channel, kBlock * 8), 0.01f) << "output channel " << channel;
    instance.releaseResources();
}

class AcceptedLayouts : public testing::TestWithParam<LayoutCase>
{
};

TEST_P (AcceptedLayouts, AreTakenAndProcessAudio)
{
    auto instance = createPlugin();
    ASSERT_NE (instance, nullptr);
    const auto layout = makeLayout (GetParam().input, GetParam().output);

    ASSERT_TRUE (instance->setBusesLayout (layout));
    EXPECT_EQ (instance->getBusesLayout(), layout);
    EXPECT_EQ (instance->getTotalNumInputChannels(), GetParam().input.size());
    EXPECT_EQ (instance->getTotalNumOutputChannels(), GetParam().output.size());
    expectProcessesAudio (*instance);
}

INSTANTIATE_TEST_SUITE_P (Conformance,
                          AcceptedLayouts,
                          testing::Values (LayoutCase { "MonoToMono", Set::mono(), Set::mono() },
                                           LayoutCase { "MonoToStereo", Set::mono(), Set::stereo() },
                                           LayoutCase { "StereoToStereo", Set::stereo(), Set::stereo() }),
                          layoutName);

class RefusedLayouts : public testing::TestWithParam<LayoutCase>
{
};

// Each refused layout is asked for from each accepted one, before the first preparation and
// again after the instance has processed; the instance stays in the layout it had.
TEST_P (RefusedLayouts, AreRefusedAndTheInstanceKeepsItsLayout)
{
    const juce::AudioProcessor::BusesLayout previousLayouts[] = {
        makeLayout (Set::stereo(), Set::stereo()),
        makeLayout (Set::mono(), Set::stereo()),
        makeLayout (Set::mono(), Set::mono()),
    };

    for (const auto& previous : previousLayouts)
    {
        SCOPED_TRACE (previous.getMainInputChannelSet().getDescription() + " to "
                      + previous.getMainOutputChannelSet().getDescription());
        auto instance = createPlugin();
        ASSERT_NE (instance, nullptr);
        ASSERT_TRUE (instance->setBusesLayout (previous));

        EXPECT_FALSE (instance->setBusesLayout (makeLayout (GetParam().input, GetParam().output)));
        EXPECT_EQ (instance->getBusesLayout(), previous);
        expectProcessesAudio (*instance);

        EXPECT_FALSE (instance->setBusesLayout (makeLayout (GetParam().input, GetParam().output)));
        EXPECT_EQ (instance->getBusesLayout(), previous);
        expectProcessesAudio (*instance);
    }
}

INSTANTIATE_TEST_SUITE_P (Conformance,
                          RefusedLayouts,
                          testing::Values (LayoutCase { "StereoToMono", Set::stereo(), Set::mono() },
                                           LayoutCase { "SurroundToSurround", Set::create5point1(), Set::create5point1() },
                                           LayoutCase { "StereoToSurround", Set::stereo(), Set::create7point1() },
                                           LayoutCase { "SurroundToStereo", Set::create5point1(), Set::stereo() },
                                           LayoutCase { "MonoToQuadraphonic", Set::mono(), Set::quadraphonic() },
                                           LayoutCase { "ThreeChannelsToStereo", Set::createLCR(), Set::stereo() },
                                           LayoutCase { "TwoSurroundChannels", surroundPair(), surroundPair() }),
                          layoutName);

class SwitchedOffBuses : public testing::TestWithParam<LayoutCase>
{
};

// A VST3 host may switch any bus off; the framework takes that without asking the processor,
// which keeps its own layout and is handed silence for a switched-off input. The instance must
// come through it and work again once the host switches the bus back on.
TEST_P (SwitchedOffBuses, AreSurvivedAndTheInstanceWorksAgainAfterwards)
{
    auto instance = createPlugin();
    ASSERT_NE (instance, nullptr);
    const auto previous = instance->getBusesLayout();

    if (instance->setBusesLayout (makeLayout (GetParam().input, GetParam().output)))
    {
        instance->prepareToPlay (kRate, kBlock);
        auto buffer = makeSignal (2, kBlock * 8, kRate);
        processInBlocks (*instance, buffer, [] (int) { return kBlock; });
        EXPECT_TRUE (isFinite (buffer));
        instance->releaseResources();
    }

    ASSERT_TRUE (instance->setBusesLayout (previous));
    expectProcessesAudio (*instance);
}

INSTANTIATE_TEST_SUITE_P (Conformance,
                          SwitchedOffBuses,
                          testing::Values (LayoutCase { "Input", Set::disabled(), Set::stereo() },
                                           LayoutCase { "Output", Set::stereo(), Set::disabled() },
                                           LayoutCase { "Both", Set::disabled(), Set::disabled() }),
                          layoutName);
} // namespace
