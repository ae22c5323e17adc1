// Project state as hosts move it between instances: saved from one, restored in another, it is
// the same state to the byte; a state saved at the defaults brings any instance back to them.
#include "tests/host/TestHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace tessarine::host;

// Normalised values for the ten parameters and the bypass switch, in host order.
struct StateCase
{
    const char* name;
    std::vector<float> values;
};

std::vector<float> hostValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (auto* parameter : instance.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

// Sets every parameter to the given value; an empty list leaves them all alone.
void setHostValues (juce::AudioPluginInstance& instance, const std::vector<float>& values)
{
    if (values.empty())
        return;
    const auto& parameters = instance.getParameters();
    ASSERT_EQ ((size_t) parameters.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        parameters[(int) i]->setValueNotifyingHost (values[i]);
}

// Lets a few blocks run, as a host keeps playing between automation and saving.
void play (juce::AudioPluginInstance& instance)
{
    auto buffer = makeSignal (2, 2048, 48000.0);
    processInBlocks (instance, buffer, [] (int) { return 512; });
}

juce::MemoryBlock projectState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}

void expectValuesNear (const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1.0e-6f) << "parameter " << i;
}

class StateTransfer : public testing::TestWithParam<StateCase>
{
};

// Saved from A, restored in B, saved from B, restored in C: every chunk is the same, and B and C
// hold the values A was given (the host's own copy of A's values is not snapped to steps, so
// stepped parameters are compared to the nearest step).
TEST_P (StateTransfer, RestoresTheSameStateByteForByteInAnotherInstance)
{
    auto original = loadPlugin();
    ASSERT_NE (original, nullptr);
    setHostValues (*original, GetParam().values);
    play (*original);
    const auto saved = projectState (*original);
    const auto savedComponent = componentState (*original);

    auto copy = loadPlugin();
    ASSERT_NE (copy, nullptr);
    play (*copy);
    copy->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (componentState (*copy), savedComponent);
    EXPECT_EQ (projectState (*copy), saved);
    const auto restored = hostValues (*copy);
    const auto& parameters = original->getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        // "Pitch" has 24 steps between -12 and +12 semitones.
        const auto tolerance = parameters[i]->getName (100) == "Pitch" ? 0.5f / 24.0f : 1.0e-6f;
        EXPECT_NEAR (restored[(size_t) i], parameters[i]->getValue(), tolerance) << "parameter " << i;
    }

    auto copyOfCopy = createPlugin();
    ASSERT_NE (copyOfCopy, nullptr);
    const auto resaved = projectState (*copy);
    copyOfCopy->setStateInformation (resaved.getData(), (int) resaved.getSize());
    EXPECT_EQ (componentState (*copyOfCopy), savedComponent);
    expectValuesNear (hostValues (*copyOfCopy), restored);
}

INSTANTIATE_TEST_SUITE_P (
    Conformance,
    StateTransfer,
    testing::Values (StateCase { "Defaults", {} },
                     StateCase { "AllAtTheBottom", std::vector<float> (11, 0.0f) },
                     StateCase { "AllAtTheTop", std::vector<float> (11, 1.0f) },
                     StateCase { "InBetween", { 0.13f, 0.27f, 0.41f, 0.55f, 0.69f, 0.83f, 0.97f, 0.11f, 0.25f, 0.39f, 0.0f } },
                     StateCase { "BetweenStepsAndBypassed", { 0.5f, 0.5f, 0.52f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f } }),
    [] (const testing::TestParamInfo<StateCase>& info) { return std::string (info.param.name); });

// A state saved at the defaults, restored into instances that were moved away from them, brings
// every parameter and the bypass switch back to its default.
TEST (ConformanceState, StateSavedAtDefaultsRestoresDefaults)
{
    auto fresh = createPlugin();
    ASSERT_NE (fresh, nullptr);
    const auto defaults = projectState (*fresh);
    const auto defaultValues = hostValues (*fresh);
    const auto defaultComponent = componentState (*fresh);

    for (const float moved : { 0.0f, 0.33f, 1.0f })
    {
        SCOPED_TRACE (moved);
        auto instance = loadPlugin();
        ASSERT_NE (instance, nullptr);
        setHostValues (*instance, std::vector<float> (11, moved));
        play (*instance);

        instance->setStateInformation (defaults.getData(), (int) defaults.getSize());
        expectValuesNear (hostValues (*instance), defaultValues);
        EXPECT_EQ (componentState (*instance), defaultComponent);
        play (*instance);
        expectValuesNear (hostValues (*instance), defaultValues);
    }
}
} // namespace
