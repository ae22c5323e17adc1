// processBlock must not allocate, free or lock: the program counts the calls made on the test's
// thread while the audio work runs (tests/support/RealtimeCallCounter).
#include "engine/ParameterIds.h"
#include "tests/engine/ProcessorHarness.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/RealtimeCallCounter.h"
#include "widgets/Morwendal_ParameterAttachment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using namespace tessarine::test;

constexpr int preparedBlock = 512;

// Keeps the compiler from leaving out an allocation whose block is never used.
void keep (const void* pointer)
{
    asm volatile ("" : : "g"(pointer) : "memory");
}

TEST (RealtimeCallCounter, SeesAllocationsFreesAndLocksOnItsThread)
{
    long allocations = 0, frees = 0, mutexLocks = 0;
    {
        RealtimeCallCounter counter;
        {
            std::vector<int> vector (10);
            keep (vector.data());
            juce::HeapBlock<float> heap (10);
            keep (heap.get());
            std::mutex mutex;
            const std::lock_guard<std::mutex> stdLock (mutex);
            juce::CriticalSection section;
            const juce::ScopedLock frameworkLock (section);
        }
        allocations = counter.allocations();
        frees = counter.frees();
        mutexLocks = counter.mutexLocks();
    }
    EXPECT_EQ (allocations, 2) << "the counting allocation functions are not in use";
    EXPECT_EQ (frees, 2);
    EXPECT_EQ (mutexLocks, 2) << "the counting lock functions are not in use";
}

struct Case
{
    int ins;
    int outs;
    int blockSize;
};

class ProcessBlockRealtimeCalls : public ::testing::TestWithParam<Case>
{
};

TEST_P (ProcessBlockRealtimeCalls, AreNone)
{
    const auto [ins, outs, blockSize] = GetParam();
    ProcessorHarness harness (ins, outs);
    harness.prepare (48000.0, preparedBlock);

    juce::AudioBuffer<float> buffer (std::max (ins, outs), blockSize);
    juce::MidiBuffer midi;
    const auto noise = whiteNoise (static_cast<size_t> (blockSize), 0.5f);
    auto& processor = harness.processor();

    // Parameters change between blocks as a host's automation would; the engine's pre-delay
    // takes each of its three routes.
    const float preDelays[] = { 100.0f, -250.0f, 0.0f, 0.4f };
    for (int round = 0; round < 8; ++round)
    {
        harness.set (morwendal::kParameter_PreDelay, preDelays[round % 4]);
        harness.set (morwendal::kParameter_Pitch, static_cast<float> (round * 3 - 12));
        harness.set (morwendal::kParameter_Brightness, static_cast<float> (round * 12));
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.copyFrom (c, 0, noise.data(), blockSize);

        long allocations = 0, frees = 0, mutexLocks = 0;
        {
            RealtimeCallCounter counter;
            processor.processBlock (buffer, midi);
            if (round == 5)
                processor.reset();
            allocations = counter.allocations();
            frees = counter.frees();
            mutexLocks = counter.mutexLocks();
        }
        ASSERT_EQ (allocations, 0) << "round " << round;
        ASSERT_EQ (frees, 0) << "round " << round;
        ASSERT_EQ (mutexLocks, 0) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P (Realtime,
                          ProcessBlockRealtimeCalls,
                          ::testing::Values (Case { 2, 2, 1 }, Case { 2, 2, 64 }, Case { 2, 2, preparedBlock },
                                             Case { 2, 2, 2 * preparedBlock }, Case { 1, 2, 64 }, Case { 1, 1, 64 },
                                             Case { 1, 2, 2 * preparedBlock }, Case { 1, 1, 2 * preparedBlock }));
// The calls made on a thread of its own, as a host's audio thread automating, while every
// parameter is set to value.
RealtimeCalls callsOfAutomationThread (juce::AudioProcessor& processor, float value)
{
    RealtimeCalls counts;
    std::thread audio ([&] {
        RealtimeCallCounter counter;
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (value);
        counts = counter.calls();
    });
    audio.join();
    return counts;
}

struct LastValue : morwendal::Morwendal_ParameterListener
{
    void parameterChanged (juce::RangedAudioParameter*, float newValue) override { value = newValue; }
    float value = -1.0f;
};

// An open editor binds every parameter to widgets. A change made on the audio thread must cost
// that thread nothing more than it does with no editor: the widgets are told on the message
// thread, where they then show the new value.
TEST (AutomationRealtimeCalls, AreTheSameWithWidgetsBoundToEveryParameter)
{
    ProcessorHarness harness (2, 2);
    auto& processor = harness.processor();
    const auto withoutWidgets = callsOfAutomationThread (processor, 0.25f);

    constexpr auto count = static_cast<size_t> (morwendal::parameterCount);
    std::array<LastValue, count> listeners;
    std::vector<std::unique_ptr<morwendal::Morwendal_ParameterAttachment>> attachments;
    for (size_t i = 0; i < count; ++i)
    {
        attachments.push_back (std::make_unique<morwendal::Morwendal_ParameterAttachment> (
            processor.getValueTreeState(), *morwendal::kParameterIds[i]));
        attachments.back()->setListener (&listeners[i]);
    }

    EXPECT_EQ (callsOfAutomationThread (processor, 0.75f), withoutWidgets);

    EXPECT_TRUE (waitUntil (
        [&] {
            for (size_t i = 0; i < count; ++i)
                if (listeners[i].value != attachments[i]->getParameter()->convertFrom0to1 (0.75f))
                    return false;
            return true;
        },
        "every widget to be told of the automated value"));
    for (auto& attachment : attachments)
        attachment->setListener (nullptr);
}
} // namespace
