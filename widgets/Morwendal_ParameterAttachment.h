#pragma once

#include "widgets/Morwendal_ParameterListener.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace morwendal
{
// Binds one widget to one parameter of the tree state in both directions. Changes of the
// parameter reach the listener on the message thread: at once when made there, and from other
// threads at the next tick of a timer on the message thread, with the value the parameter has
// then; the widget sets values from normalised positions inside host change gestures it opens
// and closes itself.
//
// A change on another thread (the host's audio thread, automating) only raises a flag: it posts
// no message, takes no lock and makes no system call. Posting one for each change would let
// automation keep the message queue from ever running empty, and the framework's VST3 wrapper
// on Linux waits, without a deadline, for its own message thread to run out of messages before
// the host's thread can take over when the editor is attached.
//
// The parameter calls back into this object's address, so it is neither copied nor moved:
// widgets hold it by value. With an ID the tree state does not know, every operation does
// nothing.
class Morwendal_ParameterAttachment : private juce::AudioProcessorParameter::Listener,
                                      private juce::Timer
{
public:
    Morwendal_ParameterAttachment (juce::AudioProcessorValueTreeState& state, juce::String parameterID);
    ~Morwendal_ParameterAttachment();

    // Stores the listener; a non-null one is sent the current value before this returns.
    void setListener (Morwendal_ParameterListener* listener);

    // Sets the parameter from a position (clamped to 0..1, snapped to a legal value) inside
    // the current gesture. A position that maps to the current value changes nothing.
    void setNormalisedValue (float normalisedValue);
    void resetToDefault();

    void beginGesture();
    void endGesture();

    int getNumSteps() const;

    // The bound parameter; null when the tree state has no parameter of the ID given.
    juce::RangedAudioParameter* getParameter() const { return parameter; }

    // How often changes made on other threads are passed on: about once a screen refresh.
    static constexpr int kUpdatesPerSecond = 60;

private:
    void parameterValueChanged (int, float normalisedValue) override;
    void parameterGestureChanged (int, bool) override {}
    void timerCallback() override;
    void notify (float normalisedValue);

    juce::RangedAudioParameter* parameter = nullptr;
    Morwendal_ParameterListener* listener = nullptr;
    std::atomic<bool> changedElsewhere { false };
    // The message thread as the constructor and the timer last saw it.
    std::atomic<juce::Thread::ThreadID> messageThread { nullptr };

    JUCE_DECLARE_NON_COPYABLE (Morwendal_ParameterAttachment)
    JUCE_DECLARE_NON_MOVEABLE (Morwendal_ParameterAttachment)
};
} // namespace morwendal
