#pragma once

#include "tests/host/AudioThread.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace tessarine::host
{
// The host's view of the plug-in's editor, shown as a top-level window of its own, as a host
// shows a plug-in window. Closed (deleted) with this object.
class OpenEditor
{
public:
    explicit OpenEditor (juce::AudioPluginInstance& instance);

    juce::AudioProcessorEditor* get() const;

    // The X window of the host's top-level window, 0 when there is none.
    unsigned long window() const;

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// Runs the message loop until the editor's window is on the screen and the audio thread has
// processed a few blocks since the call, so that what the audio thread does for the editor
// (knob and read-out updates, for one) overlaps with it being open.
::testing::AssertionResult shownWhileAudioRuns (const OpenEditor& editor, const AudioThread& audio);
} // namespace tessarine::host
