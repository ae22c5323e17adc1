#pragma once

#include "widgets/Morwendal_ParameterAttachment.h"
#include "widgets/Morwendal_ParameterListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace morwendal
{
// Read-out of one parameter: always shows the parameter's current value text. Display only.
class Morwendal_Label : public juce::Label,
                        public Morwendal_ParameterListener
{
public:
    Morwendal_Label (juce::AudioProcessorValueTreeState& state, juce::String parameterID);
    ~Morwendal_Label() override;

    void parameterChanged (juce::RangedAudioParameter* parameter, float value) override;

private:
    Morwendal_ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Morwendal_Label)
};
} // namespace morwendal
