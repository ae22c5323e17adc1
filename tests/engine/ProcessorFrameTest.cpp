/*
 * Checks what a host sees of the processor before any audio runs: its parameters, saved state,
 * fixed answers and bus layouts. Each test builds its own processor, so a parameter or program
 * change in one cannot reach another. The hostOrder table is shared by the parameter and state
 * tests, which compare the same defaults through two routes. The preset path constants are checked
 * here as well, without a processor.
 */
#include "engine/MorwendalTemplateAudioProcessor.h"
#include "engine/ParameterIds.h"
#include "engine/ProductConstants.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

TEST (ProductConstants, ComposedPathsAreExact)
{
    using namespace morwendal;
    EXPECT_EQ (kProductPresetPath, "~/.local/share/Morwendal/Tessarine v2/Presets");
    EXPECT_EQ (kDefaultPresetPath, "~/.local/share/Morwendal/Tessarine v2/Presets/Factory/Default.mwx");
    EXPECT_EQ (kPresetExtension, "*.mwx");
    // The leading ~ has to expand to the home directory, otherwise the file would not count as a
    // child of .local/share below it.
    const juce::File defaultPreset (kDefaultPresetPath);
    EXPECT_TRUE (defaultPreset.isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share")));
}

struct ParameterRow
{
    const char* id;
    float plainDefault;
    float normalisedDefault;
    const char* defaultText;
};

// Row order is part of the check, as rows are matched to parameters by index. The normalised
// defaults include each curve: PreDelay 100 sits at 1100 / 2000 = 0.55 of -1000 to 1000, and
// Return 50 at sqrt (0.5) = 0.7071 on a quadratic curve.
const ParameterRow hostOrder[] = {
    { "PreDelay", 100.0f, 0.55f, "+ 100 ms" },
    { "Size", 30.0f, 0.3f, "30.0 %" },
    { "Pitch", 12.0f, 1.0f, "+ 12 st" },
    { "Decay", 80.0f, 0.8f, "80.0 %" },
    { "Brightness", 100.0f, 1.0f, "100.0 %" },
    { "Frequency", 0.5f, 0.30151134f, "0.50 Hz" },
    { "Depth", 25.0f, 0.25f, "25.0 %" },
    { "Input", 100.0f, 1.0f, "100.0 %" },
    { "Send", 100.0f, 1.0f, "100.0 %" },
    { "Return", 50.0f, 0.70710678f, "50.0 %" },
};

TEST (ProcessorFrame, FreshInstanceHasTenParametersAtTheirDefaults)
{
    MorwendalTemplateAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 10);

    for (int index = 0; index < 10; ++index)
    {
        const auto& row = hostOrder[index];
        // getParameters() hands out the base type, which has no ID or range conversion.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[index]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), row.id);
        EXPECT_EQ (parameter->getName (100), row.id);
        EXPECT_NEAR (parameter->getValue(), row.normalisedDefault, 1.0e-5f) << row.id;
        EXPECT_NEAR (parameter->getDefaultValue(), row.normalisedDefault, 1.0e-5f) << row.id;
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValue()), row.plainDefault, 1.0e-4f) << row.id;
        EXPECT_EQ (parameter->getCurrentValueAsText(), row.defaultText);
        // Compares pointers: the tree state must refer to the very object the host controls, not
        // to one with equal values.
        EXPECT_EQ (processor.getValueTreeState().getParameter (row.id), parameter);
    }
    // Index 2 is Pitch, which must be a whole-number parameter.
    EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (parameters[2]), nullptr);
}

TEST (ProcessorFrame, TreeStateHoldsOneParamChildPerParameter)
{
    MorwendalTemplateAudioProcessor processor;
    const auto state = processor.getValueTreeState().copyState();
    EXPECT_EQ (state.getType().toString(), "Parameters");
    ASSERT_EQ (state.getNumChildren(), 10);
    for (const auto& row : hostOrder)
    {
        // Found by ID, so the order of the children does not matter here.
        const auto child = state.getChildWithProperty ("id", row.id);
        ASSERT_TRUE (child.isValid()) << row.id;
        EXPECT_EQ (child.getType().toString(), "PARAM");
        // The state stores plain values: Frequency is saved as 0.5, not as its normalised 0.3015.
        EXPECT_NEAR ((float) child["value"], row.plainDefault, 1.0e-4f) << row.id;
    }
}

TEST (ProcessorFrame, FixedAnswers)
{
    MorwendalTemplateAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Tessarine v2");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    // With a single program, selecting index 3 must leave the current program at 0.
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getProgramName (7), "");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getTailLengthSeconds(), 300.0);

    // The tail is constant: even the lowest Decay must not shorten the reported 300 seconds.
    processor.getValueTreeState().getParameter (morwendal::kParameter_Decay)->setValueNotifyingHost (0.0f);
    EXPECT_EQ (processor.getTailLengthSeconds(), 300.0);
}

TEST (ProcessorFrame, BusesAreStereoInputAndOutput)
{
    MorwendalTemplateAudioProcessor processor;
    // Stops the test on a wrong count, as the lines below dereference bus 0 in each direction.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getDefaultLayout(), Set::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), Set::stereo());
}

struct LayoutCase
{
    Set input;
    Set output;
    bool accepted;
};

class Layouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P (Layouts, OnlyMonoAndStereoPairsAreAccepted)
{
    MorwendalTemplateAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (GetParam().input);
    layout.outputBuses.add (GetParam().output);
    // This only asks whether the layout would be accepted; the processor keeps its current one.
    EXPECT_EQ (processor.checkBusesLayoutSupported (layout), GetParam().accepted)
        << GetParam().input.getDescription() << " -> " << GetParam().output.getDescription();
}

// Mono may widen to stereo, but stereo may not fold down to mono. The speaker arrangement decides,
// not just the channel count: the canonical two-channel set is stereo and passes, while two
// discrete channels are refused.
INSTANTIATE_TEST_SUITE_P (Pairs, Layouts, ::testing::Values (
    LayoutCase { Set::mono(), Set::mono(), true },
    LayoutCase { Set::mono(), Set::stereo(), true },
    LayoutCase { Set::stereo(), Set::stereo(), true },
    LayoutCase { Set::stereo(), Set::mono(), false },
    LayoutCase { Set::disabled(), Set::stereo(), false },
    LayoutCase { Set::stereo(), Set::disabled(), false },
    LayoutCase { Set::create5point1(), Set::create5point1(), false },
    LayoutCase { Set::stereo(), Set::createLCR(), false },
    LayoutCase { Set::canonicalChannelSet (2), Set::stereo(), true },
    LayoutCase { Set::discreteChannels (2), Set::stereo(), false }));

TEST (ProcessorFrame, LayoutWithoutInputBusIsRefused)
{
    MorwendalTemplateAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    // The input list stays empty here, unlike a disabled set, which is a bus with no channels.
    layout.outputBuses.add (Set::stereo());
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout));
}
} // namespace
