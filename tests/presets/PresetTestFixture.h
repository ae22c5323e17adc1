#pragma once

#include "engine/MorwendalTemplateAudioProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace tessarine::test
{
// The text of a preset naming the given parameters, by default one of ours.
juce::String presetText (const std::map<juce::String, float>& values,
                         const juce::String& root = "Morwendal",
                         const juce::String& productAttribute = "product=\"Tessarine v2\"");

// Whether a box is the product's preset warning with this message: the warning icon, the title
// "Morwendal Tessarine v2", one "OK" button and no owning component.
::testing::AssertionResult isPresetWarning (const juce::MessageBoxOptions& box, const juce::String& message);

// The message of the warning for a preset that could not be saved to the file.
juce::String saveFailureMessage (const juce::File& file);

// The framework's alert window that is open on the desktop; null when there is none.
juce::AlertWindow* findOpenAlertWindow();

// The texts of the box's buttons, in the order of its children.
juce::StringArray buttonTextsOf (const juce::AlertWindow& box);

// Names the cases of a parameterised test after their "label" field.
struct LabelOfCase
{
    template <typename Case>
    std::string operator() (const ::testing::TestParamInfo<Case>& info) const
    {
        return info.param.label;
    }
};

// A processor with its preset manager, a fresh folder for preset files, and recorders for the
// warning box and the change messages.
class PresetFixture : public ::testing::Test, private juce::ChangeListener
{
protected:
    PresetFixture();
    ~PresetFixture() override;

    morwendal::PresetManager& presets() { return processor.getPresetManager(); }

    // Sets a parameter by its plain value, as the editor or the host would.
    void setPlain (const juce::String& id, float value);
    float plain (const juce::String& id);
    std::map<juce::String, float> allPlainValues();

    // Writes a text file into the preset folder and returns it.
    juce::File writeFile (const juce::String& name, const juce::String& text);

    // The file names of the preset list, sorted in the framework's file order, joined by commas.
    juce::String sortedPresetNames();

    // Delivers pending change messages and returns how many listener calls arrived.
    int takeChangeMessages();

    MorwendalTemplateAudioProcessor processor;
    juce::File folder;
    std::vector<juce::MessageBoxOptions> alerts;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changeMessages; }

    int changeMessages = 0;
};
} // namespace tessarine::test
