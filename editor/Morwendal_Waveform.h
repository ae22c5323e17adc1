#pragma once

#include "widgets/Morwendal_ParameterAttachment.h"
#include "widgets/Morwendal_ParameterListener.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace morwendal
{
// The cube picture: two equal squares offset diagonally and joined at their corners, growing
// with the real value of one parameter.
class Morwendal_Waveform : public juce::Component,
                           public Morwendal_ParameterListener
{
public:
    Morwendal_Waveform (juce::AudioProcessorValueTreeState& state, juce::String parameterID);
    ~Morwendal_Waveform() override;

    void paint (juce::Graphics& g) override;
    void parameterChanged (juce::RangedAudioParameter* parameter, float value) override;

private:
    Morwendal_ParameterAttachment attachment;
    float value;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Morwendal_Waveform)
};
} // namespace morwendal
