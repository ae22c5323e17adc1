#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace morwendal
{
// Keeps track of the current preset and moves parameter sets between the processor's tree state
// and the outside: preset files, stepping through the current preset's folder, and the element
// that travels in the host's project state. Listeners hear about every change of the current
// preset through the change broadcaster.
class PresetManager : public juce::ChangeBroadcaster
{
public:
    // Shows the preset warning boxes: a refused preset and a failed save. The default presents
    // the framework's asynchronous message box; tests replace it to look at the box without a
    // display.
    using AlertPresenter = std::function<void (const juce::MessageBoxOptions&)>;

    explicit PresetManager (juce::AudioProcessorValueTreeState& state);

    juce::Array<juce::File> getPresetList() const;

    void loadPreset (juce::File file);
    void savePreset (juce::File file);
    void loadNextPreset();
    void loadPreviousPreset();

    void setCurrentPresetPath (juce::String path);
    juce::String getCurrentPresetPath() const;
    juce::String getCurrentPresetName() const;
    juce::File getCurrentPresetFolder() const;

    void showAlertForPreset (juce::String name);

    juce::XmlElement createStateXml();
    void restoreStateXml (const juce::XmlElement* xml);

    // The options of the warning box for a refused preset of the given name.
    static juce::MessageBoxOptions createAlertOptions (const juce::String& name);

    // The options of the warning box for a preset that could not be written to the given file.
    static juce::MessageBoxOptions createSaveFailureOptions (const juce::File& file);

    void setAlertPresenter (AlertPresenter presenter);

private:
    const juce::XmlElement* findParameterState (const juce::XmlElement& root) const;
    void applyParameterState (const juce::XmlElement& parameters);
    juce::XmlElement createParameterXml();
    void stepPreset (int direction);
    void showWarning (const juce::MessageBoxOptions& options);

    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::String currentPresetPath;

    // The host's state thread writes the path while the message thread reads it.
    mutable juce::CriticalSection pathLock;
    AlertPresenter alertPresenter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
} // namespace morwendal
