// The editor open while the host automates from other threads and saves and restores the
// project: the window keeps up on the message thread and nothing else notices it is there.
#include "tests/host/AudioThread.h"
#include "tests/host/OpenEditor.h"
#include "tests/host/TestHost.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace tessarine::host;
using tessarine::test::waitUntil;

constexpr double kRate = 48000.0;
constexpr int kBlock = 64;

TEST (ConformanceEditorThreaded, ParametersChangedFromOtherThreadsWhileTheEditorIsOpen)
{
    auto instance = loadPlugin (kRate, kBlock);
    ASSERT_NE (instance, nullptr);
    OpenEditor window (*instance);
    ASSERT_NE (window.get(), nullptr);

    const auto parameters = instance->getParameters();

    // The audio thread processes and automates one parameter per block; a second thread (a
    // host's control surface or script) sweeps every parameter meanwhile.
    AudioThread audio (*instance, kBlock, [&] (int b) { parameters[b % 10]->setValue ((float) (b % 97) / 96.0f); });
    ASSERT_TRUE (shownWhileAudioRuns (window, audio));
    std::atomic<bool> swept { false };
    std::thread control ([&] {
        for (int step = 0; step < 2000; ++step)
            for (int p = 0; p < 10; ++p)
                parameters[p]->setValueNotifyingHost ((float) ((step + p * 7) % 101) / 100.0f);
        swept = true;
    });

    // The message thread saves and restores the project between slices of its loop, at least
    // 40 times and for as long as the sweep takes.
    juce::MemoryBlock state;
    int rounds = 0;
    EXPECT_TRUE (waitUntil ([&]
                            {
                                instance->getStateInformation (state);
                                instance->setStateInformation (state.getData(), (int) state.getSize());
                                return ++rounds >= 40 && swept;
                            },
                            "the control thread to finish its sweep"));
    control.join();
    EXPECT_TRUE (tessarine::test::deliverPostedMessages());
    audio.stop();

    EXPECT_TRUE (audio.outputWasFinite());
}

// Opened and closed again and again while automation runs on the audio thread, so that windows
// go while updates for their knobs and read-outs are still on their way.
TEST (ConformanceEditorThreaded, OpenedAndClosedRepeatedlyWhileAutomationRuns)
{
    auto instance = loadPlugin (kRate, kBlock);
    ASSERT_NE (instance, nullptr);
    const auto parameters = instance->getParameters();
    AudioThread audio (*instance, kBlock, [&] (int b) {
        for (int p = 0; p < 10; ++p)
            parameters[p]->setValue ((float) ((b + p) % 50) / 49.0f);
    });
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE (round);
        OpenEditor window (*instance);
        ASSERT_NE (window.get(), nullptr);
        EXPECT_TRUE (shownWhileAudioRuns (window, audio));
    }
    audio.stop();
    EXPECT_TRUE (audio.outputWasFinite());
}
} // namespace
