#pragma once

#include "widgets/Morwendal_ParameterAttachment.h"
#include "widgets/Morwendal_ParameterListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace morwendal
{
// Rotary control bound to one parameter: a pointer dot on a disc shows the normalised value,
// a vertical drag changes it inside one host gesture, a double click or Alt-click resets it
// to the default.
class Morwendal_Knob : public juce::Component,
                       public Morwendal_ParameterListener
{
public:
    Morwendal_Knob (juce::AudioProcessorValueTreeState& state, juce::String parameterID);
    ~Morwendal_Knob() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void parameterChanged (juce::RangedAudioParameter* parameter, float value) override;

private:
    Morwendal_ParameterAttachment attachment;

public:
    // Drawing options, set by the owner before the knob is first shown.
    bool showCentreTick = false;  // small tick at the top centre
    bool outlineOnly = false;     // only a ring, no ticks or pointer; drags faster
    bool stepped = false;         // pointer stands on the nearest step of the parameter

private:
    float value = 0.0f;       // normalised value shown, within 0..1
    float lastDragY = 0.0f;   // mouse y at the mouse-down or the previous drag event
    float resetting = 0.0f;   // not 0 from a reset click until release: drags are ignored

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Morwendal_Knob)
};
} // namespace morwendal
