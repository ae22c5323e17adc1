#pragma once

#include "editor/Morwendal_Canvas.h"
#include "editor/Morwendal_EditorInfo.h"
#include "editor/Morwendal_Waveform.h"
#include "engine/ParameterIds.h"
#include "presets/PreferenceManager.h"
#include "presets/PresetController.h"
#include "widgets/Morwendal_Knob.h"
#include "widgets/Morwendal_Label.h"
#include "widgets/Morwendal_ShapeButton.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class MorwendalTemplateAudioProcessor;

namespace morwendal
{
// The inner window: every control of the editor, laid out once in base coordinates of 454 by
// 455 pixels. The outer editor scales it as a whole; the two scale buttons change that scale
// and remember it in the user's settings.
class Morwendal_Editor : public juce::Component,
                         public juce::Button::Listener
{
public:
    Morwendal_Editor (MorwendalTemplateAudioProcessor& processor, Morwendal_EditorInfo& info);
    ~Morwendal_Editor() override;

    void buttonClicked (juce::Button* button) override;

private:
    void changeScaleBy (float change);

    juce::AudioProcessorValueTreeState& state;
    PreferenceManager& preferenceManager;
    Morwendal_EditorInfo& editorInfo;
    Morwendal_Canvas canvas;
    Morwendal_ShapeButton scaleDown;
    Morwendal_ShapeButton scaleUp;
    juce::Label title;
    PresetController presetController;
    std::array<Morwendal_Knob, parameterCount> knobs;
    std::array<juce::Label, parameterCount> nameLabels;
    std::array<Morwendal_Label, parameterCount> valueLabels;
    Morwendal_Waveform waveform;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Morwendal_Editor)
};
} // namespace morwendal
