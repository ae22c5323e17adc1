#include "editor/MorwendalTemplateAudioProcessorEditor.h"

#include "engine/MorwendalTemplateAudioProcessor.h"
#include "widgets/Colours.h"

#include <limits>

namespace
{
// The nearest float; a stored number beyond the float range becomes an infinity of its sign
// (which the scale clamping then handles) instead of an undefined conversion.
float toNearestFloat (double value)
{
    constexpr auto largest = static_cast<double> (std::numeric_limits<float>::max());
    if (value > largest)
        return std::numeric_limits<float>::infinity();
    if (value < -largest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float> (value);
}
} // namespace

MorwendalTemplateAudioProcessorEditor::MorwendalTemplateAudioProcessorEditor (MorwendalTemplateAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      editorInfo { this, 454, 455, 1.0f, 0.2f, 0.8f, 2.0f },
      editor (p, editorInfo)
{
    editor.setBounds (0, 0, editorInfo.width, editorInfo.height);
    addAndMakeVisible (editor);

    // The stored value is only read here; the scale buttons are what write it.
    const auto stored = audioProcessor.getPreferenceManager().getPreference ("EditorScale", 1.0);
    editorInfo.setScale (toNearestFloat (stored));
}

MorwendalTemplateAudioProcessorEditor::~MorwendalTemplateAudioProcessorEditor() = default;

void MorwendalTemplateAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.setColour (morwendal::Colours::background);
    g.fillAll();
}

void MorwendalTemplateAudioProcessorEditor::resized()
{
    editor.setTransform (juce::AffineTransform::scale (editorInfo.scale));
}
