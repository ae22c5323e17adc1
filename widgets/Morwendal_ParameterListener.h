#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace morwendal
{
// Implemented by a widget that follows a parameter through a Morwendal_ParameterAttachment.
class Morwendal_ParameterListener
{
public:
    virtual ~Morwendal_ParameterListener() {}

    // Called on the message thread with the parameter's new value in its own (real) range.
    virtual void parameterChanged (juce::RangedAudioParameter* parameter, float value) = 0;
};
} // namespace morwendal
