#pragma once

#include "editor/Morwendal_Editor.h"
#include "editor/Morwendal_EditorInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

class MorwendalTemplateAudioProcessor;

// The plug-in's editor as the host sees it: a fixed-size frame that shows the inner window
// enlarged or reduced by one uniform scale factor and sizes itself to match.
class MorwendalTemplateAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit MorwendalTemplateAudioProcessorEditor (MorwendalTemplateAudioProcessor& processor);
    ~MorwendalTemplateAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    MorwendalTemplateAudioProcessor& audioProcessor;
    morwendal::Morwendal_EditorInfo editorInfo;
    morwendal::Morwendal_Editor editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorwendalTemplateAudioProcessorEditor)
};
