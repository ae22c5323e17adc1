#pragma once

#include "presets/PresetManager.h"
#include "widgets/Morwendal_ShapeButton.h"
#include "widgets/Morwendal_TextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace morwendal
{
// The preset bar: the current preset's name and the previous, next, load and save buttons,
// placed on a parent component. It opens the file dialogs, and follows the preset manager so
// that the name shows every change of the current preset.
class PresetController : public juce::Button::Listener,
                         public juce::ChangeListener,
                         public juce::MouseListener
{
public:
    PresetController (juce::Component& parent, PresetManager& presetManager, int width);
    ~PresetController() override;

    void buttonClicked (juce::Button* button) override;
    void openLoadPresetDialog (bool atCurrentPreset);
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void mouseDown (const juce::MouseEvent& event) override;

private:
    void openSavePresetDialog();
    void showCurrentPresetInFileManager();

    juce::Component& parent;
    PresetManager& presetManager;
    Morwendal_TextButton presetName;
    Morwendal_ShapeButton prev;
    Morwendal_ShapeButton next;
    Morwendal_ShapeButton save;
    Morwendal_ShapeButton load;
    std::function<void (const juce::FileChooser&)> loadCallback;
    std::function<void (const juce::FileChooser&)> saveCallback;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetController)
};
} // namespace morwendal
