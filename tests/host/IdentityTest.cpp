// What a host sees of the module through JUCE's VST3 hosting classes.
#include "tests/host/TestHost.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessarine::host;

// The VST3 parameter ID a host sees for a parameter ID string: 31-hash of the code points, bit 31
// cleared.
juce::uint32 hashedId (const juce::String& id)
{
    // Unsigned arithmetic wraps modulo 2^32, which longer names rely on. "Size" runs 83, 2678,
    // 83140, 2577441, and the last is 0x00275421.
    juce::uint32 hash = 0;
    for (auto c : id)
        hash = hash * 31u + (juce::uint32) c;
    // VST3 leaves IDs with the top bit set to the host.
    return hash & 0x7FFFFFFFu;
}

TEST (HostView, DescriptionNamesTheProduct)
{
    const auto description = describePlugin();
    EXPECT_EQ (description.name, "Tessarine v2");
    EXPECT_EQ (description.manufacturerName, "Morwendal");
    EXPECT_EQ (description.version, "2.1.1");
    EXPECT_EQ (description.category, "Fx|Reverb");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

// Pins hashedId to fixed numbers, since ElevenParametersInHostOrder builds its expected IDs with
// it. "Size" and "Send" stay below 31 bits; "Return" sums to 0x91B32950 and needs the mask to
// become 0x11B32950.
TEST (HostView, HashedIdsMatchKnownValues)
{
    EXPECT_EQ (hashedId ("Size"), 0x00275421u);
    EXPECT_EQ (hashedId ("Send"), 0x002743A8u);
    EXPECT_EQ (hashedId ("PreDelay"), 0x352BA8C0u);
    EXPECT_EQ (hashedId ("Brightness"), 0x1D740871u);
    EXPECT_EQ (hashedId ("Return"), 0x11B32950u);
}

struct ExportedParameter
{
    // Serves as the displayed name and also as the string that is hashed into the parameter ID.
    const char* name;
    float normalisedDefault;
    const char* defaultText;
};

// The order is part of the check: entry n is compared with the host's parameter n. Normalised
// values need not be proportional to the text: "Return" shows 50 % at 0.7071, whose square is 0.5.
const ExportedParameter exported[] = {
    { "PreDelay", 0.55f, "+ 100 ms" },
    { "Size", 0.3f, "30.0 %" },
    { "Pitch", 1.0f, "+ 12 st" },
    { "Decay", 0.8f, "80.0 %" },
    { "Brightness", 1.0f, "100.0 %" },
    { "Frequency", 0.30151134f, "0.50 Hz" },
    { "Depth", 0.25f, "25.0 %" },
    { "Input", 1.0f, "100.0 %" },
    { "Send", 1.0f, "100.0 %" },
    { "Return", 0.70710678f, "50.0 %" },
};

TEST (HostView, ElevenParametersInHostOrder)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto parameters = plugin->getParameters();
    ASSERT_EQ (parameters.size(), 11);

    for (int index = 0; index < 10; ++index)
    {
        const auto& expected = exported[index];
        // The parameter ID is only reachable through the hosted parameter class; the cast gives
        // null for any other kind, hence the assertion.
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[index]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getName (100), expected.name);
        // JUCE reports the numeric VST3 ID as a decimal string.
        EXPECT_EQ (parameter->getParameterID(), juce::String (hashedId (expected.name))) << expected.name;
        EXPECT_NEAR (parameter->getDefaultValue(), expected.normalisedDefault, 1.0e-4f) << expected.name;
        // A fresh instance must also stand at its default, not merely report it.
        EXPECT_NEAR (parameter->getValue(), expected.normalisedDefault, 1.0e-4f) << expected.name;
        EXPECT_EQ (parameter->getCurrentValueAsText(), expected.defaultText);
    }

    auto* bypass = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[10]);
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (100), "Bypass");
    // The bypass switch has a fixed ID of its own, not the hash of its name.
    EXPECT_EQ (bypass->getParameterID(), juce::String (0x62797073));
    EXPECT_EQ (bypass->getValue(), 0.0f);
    // Compares pointers: the host's bypass parameter has to be this very object from the list.
    EXPECT_EQ (plugin->getBypassParameter(), bypass);
}

// getText formats the value passed in and leaves the parameter where it is. "Return" at 0.5 gives
// 25 %, the square again, and "Pitch" at 0 is the lower end of its range.
TEST (HostView, ValueTextsFollowTheCurves)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (findParameter (*plugin, "PreDelay")->getText (0.5f, 100), "0 ms");
    EXPECT_EQ (findParameter (*plugin, "Frequency")->getText (0.5f, 100), "1.29 Hz");
    EXPECT_EQ (findParameter (*plugin, "Return")->getText (0.5f, 100), "25.0 %");
    EXPECT_EQ (findParameter (*plugin, "Pitch")->getText (0.0f, 100), "- 12 st");
}

TEST (HostView, FixedAnswers)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Tessarine v2");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_NEAR (plugin->getTailLengthSeconds(), 300.0, 1.0e-3);
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}
} // namespace
