#pragma once

#include "widgets/Morwendal_ParameterAttachment.h"
#include "widgets/Morwendal_ParameterListener.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace morwendal
{
// The bar picture: a row of 48 rounded bar outlines under a sine envelope. Size sets the number
// of humps, Decay their sharpness and Pitch the tilt of the row. The three values are kept
// normalised to 0..1.
class Morwendal_Canvas : public juce::Component,
                         public Morwendal_ParameterListener
{
public:
    Morwendal_Canvas (juce::AudioProcessorValueTreeState& state,
                      juce::String sizeParameterID,
                      juce::String decayParameterID,
                      juce::String pitchParameterID);
    ~Morwendal_Canvas() override;

    void paint (juce::Graphics& g) override;
    void parameterChanged (juce::RangedAudioParameter* parameter, float value) override;

private:
    Morwendal_ParameterAttachment sizeAttachment;
    Morwendal_ParameterAttachment decayAttachment;
    Morwendal_ParameterAttachment pitchAttachment;
    float size;
    float decay;
    float pitch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Morwendal_Canvas)
};
} // namespace morwendal
