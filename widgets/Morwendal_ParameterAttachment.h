#pragma once

#include "widgets/Morwendal_ParameterListener.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace morwendal
{
// Binds one widget to one parameter of the tree state in both directions. Changes of the
// parameter, from any thread, reach the listener on the message thread; the widget sets values
// from normalised positions inside host change gestures it opens and closes itself.
//
// The framework attachment calls back into this object's address, so it is neither copied nor
// moved: widgets hold it by value. With an ID the tree state does not know, every operation
// does nothing.
class Morwendal_ParameterAttachment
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

private:
    void parameterChangeCallback (float value);

    juce::RangedAudioParameter* parameter = nullptr;
    juce::AudioProcessorValueTreeState& state;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    Morwendal_ParameterListener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Morwendal_ParameterAttachment)
    JUCE_DECLARE_NON_MOVEABLE (Morwendal_ParameterAttachment)
};
} // namespace morwendal
