/*
 * Shows a parameter as text, refreshed whenever the attachment reports a value; registering as
 * listener brings the first report, so the text is set during construction.
 */
#include "widgets/Morwendal_Label.h"

#include "widgets/Colours.h"
#include "widgets/Fonts.h"

namespace morwendal
{
namespace
{
constexpr int maximumTextLength = 100;
}

Morwendal_Label::Morwendal_Label (juce::AudioProcessorValueTreeState& state, juce::String parameterID)
    : juce::Label ({}, {}),
      attachment (state, parameterID)
{
    setFont (Fonts::label);
    setColour (juce::Label::textColourId, Colours::white);
    setJustificationType (juce::Justification::centred);
    attachment.setListener (this);
}

Morwendal_Label::~Morwendal_Label()
{
    attachment.setListener (nullptr);
}

void Morwendal_Label::parameterChanged (juce::RangedAudioParameter* parameter, float value)
{
    // `getText` takes a normalised value, so the real one received is converted back first.
    setText (parameter->getText (parameter->convertTo0to1 (value), maximumTextLength),
             juce::dontSendNotification);
}
} // namespace morwendal
