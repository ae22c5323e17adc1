// The editor open while the host automates from other threads and saves and restores the
// project: the window keeps up on the message thread and nothing else notices it is there.
#include "tests/host/TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace tessarine::host;

constexpr double kRate = 48000.0;
constexpr int kBlock = 64;

// The plug-in's window, opened in a top-level window of the host as a host shows it.
struct OpenEditor
{
    explicit OpenEditor (juce::AudioPluginInstance& instance)
        : editor (instance.createEditorIfNeeded())
    {
        if (editor != nullptr)
        {
            editor->addToDesktop (0);
            editor->setVisible (true);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        }
    }

    ~OpenEditor()
    {
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

TEST (ConformanceEditorThreaded, ParametersChangedFromOtherThreadsWhileTheEditorIsOpen)
{
    auto instance = loadPlugin (kRate, kBlock);
    ASSERT_NE (instance, nullptr);
    OpenEditor window (*instance);
    ASSERT_NE (window.editor, nullptr);
    ASSERT_GT (window.editor->getWidth(), 0);

    const auto parameters = instance->getParameters();
    std::atomic<bool> stop { false };
    std::atomic<bool> finite { true };

    // The audio thread processes and automates one parameter per block; a second thread (a
    // host's control surface or script) sweeps every parameter meanwhile.
    std::thread audio ([&] {
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block (2, kBlock);
        for (int b = 0; ! stop; ++b)
        {
            block.makeCopyOf (makeSignal (2, kBlock, kRate), true);
            parameters[b % 10]->setValue ((float) (b % 97) / 96.0f);
            instance->processBlock (block, midi);
            if (! isFinite (block))
                finite = false;
        }
    });
    std::thread control ([&] {
        for (int step = 0; step < 2000; ++step)
            for (int p = 0; p < 10; ++p)
                parameters[p]->setValueNotifyingHost ((float) ((step + p * 7) % 101) / 100.0f);
    });

    juce::MemoryBlock state;
    for (int round = 0; round < 40; ++round)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        instance->getStateInformation (state);
        instance->setStateInformation (state.getData(), (int) state.getSize());
    }
    control.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    stop = true;
    audio.join();

    EXPECT_TRUE (finite);
}

// Opened and closed again and again while audio runs, as users do when they flip through tracks.
TEST (ConformanceEditorThreaded, OpenedAndClosedRepeatedlyWhileAudioRuns)
{
    auto instance = loadPlugin (kRate, kBlock);
    ASSERT_NE (instance, nullptr);
    std::atomic<bool> stop { false };
    std::thread audio ([&] {
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block (2, kBlock);
        while (! stop)
        {
            block.makeCopyOf (makeSignal (2, kBlock, kRate), true);
            instance->processBlock (block, midi);
        }
    });

    for (int round = 0; round < 10; ++round)
    {
        OpenEditor window (*instance);
        EXPECT_NE (window.editor, nullptr) << "round " << round;
    }
    stop = true;
    audio.join();
}
} // namespace
