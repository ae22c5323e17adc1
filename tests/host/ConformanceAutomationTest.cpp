// Automation and state calls while audio runs, from the threads hosts use: parameters changed
// every few samples on the audio thread, the project state saved and restored on the message
// thread meanwhile.
#include "tests/host/AudioThread.h"
#include "tests/host/TestHost.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessarine::host;

constexpr double kRate = 48000.0;
constexpr int kPrepared = 512;
constexpr int kNumParameters = 10;

// A level no setting of the parameters comes near with an input of 0.5: the dry path and the
// return add up to at most a few times the input.
constexpr float kLoudest = 50.0f;

struct AutomationCase
{
    const char* name;
    // The normalised value of parameter p in block b.
    float (*value) (int block, int parameter);
    bool toggleBypass;
};

float scrambledValue (int block, int parameter)
{
    return (float) ((juce::uint32) (block * 131 + parameter * 71 + 1) * 2654435761u % 1001) / 1000.0f;
}

class AutomationThreaded : public testing::TestWithParam<AutomationCase>
{
};

// Blocks of 1 to 16 samples, every parameter set before each one from the audio thread.
TEST_P (AutomationThreaded, EveryParameterChangedEveryFewSamplesKeepsTheOutputFinite)
{
    auto instance = loadPlugin (kRate, kPrepared);
    ASSERT_NE (instance, nullptr);
    const auto parameters = instance->getParameters();
    auto* bypass = instance->getBypassParameter();
    auto buffer = makeSignal (2, (int) kRate, kRate);

    runOnAudioThread ([&] {
        juce::MidiBuffer midi;
        for (int start = 0, block = 0; start < buffer.getNumSamples(); ++block)
        {
            for (int p = 0; p < kNumParameters; ++p)
                parameters[p]->setValue (GetParam().value (block, p));
            if (GetParam().toggleBypass && bypass != nullptr)
                bypass->setValue (block % 64 < 8 ? 1.0f : 0.0f);

            const auto length = juce::jmin (1 + block % 16, buffer.getNumSamples() - start);
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, start, length);
            instance->processBlock (view, midi);
            start += length;
        }
    });

    EXPECT_TRUE (isFinite (buffer));
    EXPECT_LT (peak (buffer, 0), kLoudest);
    EXPECT_LT (peak (buffer, 1), kLoudest);
}

INSTANTIATE_TEST_SUITE_P (
    Conformance,
    AutomationThreaded,
    testing::Values (AutomationCase { "ScrambledValues", scrambledValue, false },
                     AutomationCase { "EndToEnd", [] (int block, int p) { return (float) ((block + p) % 2); }, false },
                     AutomationCase { "SlowSweeps", [] (int block, int p) { return (float) ((block * (p + 1)) % 4000) / 3999.0f; }, false },
                     AutomationCase { "ScrambledWithBypass", scrambledValue, true }),
    [] (const testing::TestParamInfo<AutomationCase>& info) { return std::string (info.param.name); });

// The host saves and reopens the project state again and again while its audio thread keeps
// processing; the audio stays finite and the instance ends in the state restored last.
TEST (ConformanceStateThreaded, SavedAndRestoredWhileAudioRuns)
{
    auto instance = loadPlugin (kRate, kPrepared);
    ASSERT_NE (instance, nullptr);
    const auto parameters = instance->getParameters();

    juce::MemoryBlock states[2];
    for (int s = 0; s < 2; ++s)
    {
        for (int p = 0; p < kNumParameters; ++p)
            parameters[p]->setValueNotifyingHost (scrambledValue (s, p));
        instance->getStateInformation (states[s]);
    }

    // At least 200 rounds, between slices of the message loop, and for as long as the audio
    // thread takes to process as many blocks meanwhile. The last round restores the second state.
    AudioThread audio (*instance, 64);
    const auto blocksBefore = audio.blocksProcessed();
    int round = 0;
    EXPECT_TRUE (tessarine::test::waitUntil ([&]
                                             {
                                                 juce::MemoryBlock saved;
                                                 instance->getStateInformation (saved);
                                                 EXPECT_GT (saved.getSize(), 0u);
                                                 const auto& next = states[round++ % 2];
                                                 instance->setStateInformation (next.getData(), (int) next.getSize());
                                                 return round >= 200 && round % 2 == 0
                                                     && audio.blocksProcessed() >= blocksBefore + 200;
                                             },
                                             "the audio thread to process 200 blocks during the rounds"));
    audio.stop();

    EXPECT_TRUE (audio.outputWasFinite());
    auto reference = createPlugin();
    ASSERT_NE (reference, nullptr);
    reference->setStateInformation (states[1].getData(), (int) states[1].getSize());
    for (int p = 0; p < parameters.size(); ++p)
        EXPECT_NEAR (parameters[p]->getValue(), reference->getParameters()[p]->getValue(), 1.0e-6f) << "parameter " << p;
}
} // namespace
