/*
 * Turns clicks on the preset bar into preset manager calls and file dialogs. The icon buttons
 * report through buttonClicked, while a press on the name comes in through mouseDown. Stepping
 * goes straight to the manager; loading and saving first launch an asynchronous dialog, whose
 * stored callback hands the chosen file on. None of these paths sets the name text: the manager's
 * change message does that through changeListenerCallback.
 */
#include "presets/PresetController.h"

#include "engine/ProductConstants.h"
#include "presets/FolderOpener.h"
#include "widgets/ColourIds.h"
#include "widgets/Colours.h"

namespace morwendal
{
namespace
{
constexpr int kSaveFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;
constexpr int kLoadFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
// The sums are 2 + 4 for saving and 1 + 4 for opening, so the build stops if the framework's flag
// values ever differ.
static_assert (kSaveFlags == 6 && kLoadFlags == 5);

// A preset from the factory folder is proposed under its own name in the user folder beside it.
juce::String proposedSavePath (const juce::String& currentPresetPath)
{
    // A path without a Factory folder comes back unchanged, so a user preset is proposed under its
    // own path. For example, /p/Factory/A becomes /p/User/A.
    const auto path = juce::File (currentPresetPath).getFullPathName();
#if JUCE_WINDOWS
    return path.replace ("\\Factory\\", "\\User\\");
#else
    return path.replace ("/Factory/", "/User/");
#endif
}
} // namespace

PresetController::PresetController (juce::Component& parentComponent, PresetManager& manager, int width)
    : parent (parentComponent),
      presetManager (manager)
{
    presetName.setBounds (150, 15, width - 300, 20);
    presetName.setText (presetManager.getCurrentPresetName());
    parent.addAndMakeVisible (presetName);

    // At a width of 454 the left edges fall at 343, 368, 393 and 420. The row order is also the
    // order in which the buttons are added to the parent.
    const struct
    {
        Morwendal_ShapeButton& button;
        int x;
        int shape;
    } iconButtons[] = {
        { prev, width - 111, 2 },
        { next, width - 86, 3 },
        { load, width - 61, 5 },
        { save, width - 34, 4 },
    };

    for (const auto& icon : iconButtons)
    {
        icon.button.setBounds (icon.x, 16, 20, 20);
        icon.button.setShape (icon.shape);
        icon.button.setColour (ColourIds::buttonColourId, Colours::white);
        icon.button.setColour (ColourIds::buttonDownColourId, Colours::grey);
        icon.button.addListener (this);
        parent.addAndMakeVisible (icon.button);
    }

    presetManager.addChangeListener (this);
    presetName.addMouseListener (this, false);

    // A cancelled dialog yields an empty file, whose path is empty, so the current preset stays.
    loadCallback = [this] (const juce::FileChooser& fileChooser)
    {
        const auto result = fileChooser.getResult();
        if (result.getFullPathName().isNotEmpty())
            presetManager.loadPreset (result);
    };

    saveCallback = [this] (const juce::FileChooser& fileChooser)
    {
        const auto result = fileChooser.getResult();
        if (result.getFullPathName().isNotEmpty())
            presetManager.savePreset (result);
    };
}

PresetController::~PresetController()
{
    // The manager is referenced, not owned, and would otherwise keep a pointer to a destroyed
    // listener.
    presetManager.removeChangeListener (this);
    presetName.removeMouseListener (this);
}

void PresetController::buttonClicked (juce::Button* button)
{
    if (button == &save)
        openSavePresetDialog();
    if (button == &prev)
        presetManager.loadPreviousPreset();
    if (button == &next)
        presetManager.loadNextPreset();
    if (button == &load)
        openLoadPresetDialog (false);
}

void PresetController::openSavePresetDialog()
{
    const juce::File start (proposedSavePath (presetManager.getCurrentPresetPath()));
    // The chooser must live as long as its asynchronous dialog, hence the member; opening another
    // dialog of either kind replaces it.
    chooser = std::make_unique<juce::FileChooser> ("Save Preset", start, kPresetExtension, true);
    chooser->launchAsync (kSaveFlags, saveCallback);
}

void PresetController::openLoadPresetDialog (bool atCurrentPreset)
{
    const juce::File start (atCurrentPreset ? presetManager.getCurrentPresetPath() : kProductPresetPath);
    chooser = std::make_unique<juce::FileChooser> ("Load Preset", start, kPresetExtension, true);
    chooser->launchAsync (kLoadFlags, loadCallback);
}

void PresetController::changeListenerCallback (juce::ChangeBroadcaster*)
{
    presetName.setText (presetManager.getCurrentPresetName());
}

void PresetController::mouseDown (const juce::MouseEvent& event)
{
    // Ctrl is tested first, so it wins when Alt is held as well.
    if (event.mods.isCtrlDown())
        showCurrentPresetInFileManager();
    else if (event.mods.isAltDown())
        openLoadPresetDialog (false);
    else
        openLoadPresetDialog (true);
}

void PresetController::showCurrentPresetInFileManager()
{
    const juce::File preset (presetManager.getCurrentPresetPath());
#if JUCE_WINDOWS
    preset.revealToUser();
#else
    // The folder goes to the desktop's opener as one argument, never through a shell.
    if (preset.isDirectory())
        FolderOpener::openFolder (preset);
    else if (preset.getParentDirectory().isDirectory())
        FolderOpener::openFolder (preset.getParentDirectory());
#endif
}
} // namespace morwendal
