#include "presets/PresetManager.h"

#include "engine/ProductConstants.h"
#include "presets/CheckedFileWrite.h"
#include "presets/UntrustedXml.h"

namespace morwendal
{
namespace
{
const juce::Identifier productAttribute { "product" };
const juce::Identifier versionAttribute { "version" };
const juce::Identifier presetPathAttribute { "presetPath" };
const juce::Identifier parameterIdProperty { "id" };
const juce::Identifier parameterValueProperty { "value" };
const juce::Identifier parameterEntryType { "PARAM" };

// Both preset warnings look alike: the product's title, the warning icon and one "OK" button.
juce::MessageBoxOptions warningOptions (const juce::String& message)
{
    return juce::MessageBoxOptions()
        .withIconType (juce::MessageBoxIconType::WarningIcon)
        .withTitle (kManufacturer + " " + kProductName)
        .withMessage (message)
        .withButton (TRANS ("OK"))
        .withAssociatedComponent (nullptr);
}

void presentWithFramework (const juce::MessageBoxOptions& options)
{
    juce::NativeMessageBox::showAsync (options, static_cast<juce::ModalComponentManager::Callback*> (nullptr));
}

// The entry of the state tree that the tree state binds to a parameter: the last child naming it.
juce::ValueTree findEntryFor (const juce::ValueTree& tree, const juce::String& parameterId)
{
    juce::ValueTree found;
    for (const auto& child : tree)
        if (child.getProperty (parameterIdProperty).toString() == parameterId)
            found = child;
    return found;
}
} // namespace

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state)
    : valueTreeState (state),
      currentPresetPath (kDefaultPresetPath),
      alertPresenter (presentWithFramework)
{
}

juce::Array<juce::File> PresetManager::getPresetList() const
{
    auto files = getCurrentPresetFolder().findChildFiles (juce::File::findFiles, false, kPresetExtension);

    // The framework's folder listing ignores case on every platform; preset names follow the
    // platform's file-name rules, so "Loud.MWX" is no preset on Linux.
    const auto ignoreCase = ! juce::File::areFileNamesCaseSensitive();
    files.removeIf ([ignoreCase] (const juce::File& file)
                    { return ! file.getFileName().matchesWildcard (kPresetExtension, ignoreCase); });
    return files;
}

void PresetManager::loadPreset (juce::File file)
{
    const auto root = readUntrustedXmlFile (file);
    if (root == nullptr)
        return;

    if (root->getTagName() != kManufacturer
        || root->getStringAttribute (productAttribute, {}) != kProductName)
    {
        showAlertForPreset (file.getFileNameWithoutExtension());
        return;
    }

    const auto* parameters = findParameterState (*root);
    if (parameters == nullptr)
        return;

    applyParameterState (*parameters);
    setCurrentPresetPath (file.getFullPathName());
}

void PresetManager::savePreset (juce::File file)
{
    juce::XmlElement preset (kManufacturer);
    preset.setAttribute (productAttribute, kProductName);
    preset.setAttribute (versionAttribute, kProductVersion);
    preset.addChildElement (new juce::XmlElement (createParameterXml()));

    juce::MemoryOutputStream text;
    preset.writeTo (text, {});

    // A failed write leaves an existing preset as it was, and the current preset stays; the user
    // is told, because the dialog has closed and would otherwise suggest the preset was kept.
    if (replaceFileWithCheckedContent (file, text.getMemoryBlock()))
        setCurrentPresetPath (file.getFullPathName());
    else
        showWarning (createSaveFailureOptions (file));
}

void PresetManager::loadNextPreset()
{
    stepPreset (1);
}

void PresetManager::loadPreviousPreset()
{
    stepPreset (-1);
}

void PresetManager::stepPreset (int direction)
{
    auto list = getPresetList();
    list.sort();

    const auto index = list.indexOf (juce::File (getCurrentPresetPath()));
    if (index < 0)
    {
        loadPreset (juce::File (kDefaultPresetPath));
        return;
    }

    const auto size = list.size();
    loadPreset (list.getReference ((index + direction + size) % size));
}

void PresetManager::setCurrentPresetPath (juce::String path)
{
    // The current preset always names a file; an empty path would leave the bar with nothing.
    if (path.isEmpty())
        return;

    {
        const juce::ScopedLock lock (pathLock);
        currentPresetPath = std::move (path);
    }
    sendChangeMessage();
}

juce::String PresetManager::getCurrentPresetPath() const
{
    const juce::ScopedLock lock (pathLock);
    return currentPresetPath;
}

juce::String PresetManager::getCurrentPresetName() const
{
    return juce::File (getCurrentPresetPath()).getFileNameWithoutExtension();
}

juce::File PresetManager::getCurrentPresetFolder() const
{
    return juce::File (getCurrentPresetPath()).getParentDirectory();
}

juce::MessageBoxOptions PresetManager::createAlertOptions (const juce::String& name)
{
    return warningOptions ("Unable to read data from preset \"" + name
                           + "\": incompatible format. Please remove this file from the preset folder.");
}

juce::MessageBoxOptions PresetManager::createSaveFailureOptions (const juce::File& file)
{
    return warningOptions ("Unable to save preset \"" + file.getFullPathName()
                           + "\": the file could not be written. Please choose another folder.");
}

void PresetManager::showAlertForPreset (juce::String name)
{
    showWarning (createAlertOptions (name));
}

void PresetManager::showWarning (const juce::MessageBoxOptions& options)
{
    if (alertPresenter != nullptr)
        alertPresenter (options);
}

void PresetManager::setAlertPresenter (AlertPresenter presenter)
{
    alertPresenter = presenter != nullptr ? std::move (presenter) : AlertPresenter (presentWithFramework);
}

juce::XmlElement PresetManager::createStateXml()
{
    juce::XmlElement state (kManufacturer);
    state.addChildElement (new juce::XmlElement (createParameterXml()));
    state.setAttribute (presetPathAttribute, getCurrentPresetPath());
    return state;
}

void PresetManager::restoreStateXml (const juce::XmlElement* xml)
{
    if (xml == nullptr || xml->getTagName() != kManufacturer)
        return;

    if (const auto* parameters = findParameterState (*xml))
        applyParameterState (*parameters);

    const auto path = xml->getStringAttribute (presetPathAttribute, {});
    if (path.isNotEmpty())
        setCurrentPresetPath (path);
}

const juce::XmlElement* PresetManager::findParameterState (const juce::XmlElement& root) const
{
    const auto type = valueTreeState.state.getType().toString();
    for (const auto* child : root.getChildIterator())
        if (child->getTagName() == type)
            return child;
    return nullptr;
}

void PresetManager::applyParameterState (const juce::XmlElement& parameters)
{
    auto newState = juce::ValueTree::fromXml (parameters);

    // A parameter that the stored state does not name keeps its current value. Give it an entry
    // holding that value, so that the tree stays a complete record for the next host state or
    // preset save; an entry without a value stands for the parameter's default.
    for (auto* parameter : valueTreeState.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        auto entry = findEntryFor (newState, ranged->paramID);
        if (! entry.isValid())
        {
            entry = juce::ValueTree (parameterEntryType);
            entry.setProperty (parameterIdProperty, ranged->paramID, nullptr);
            entry.setProperty (parameterValueProperty, valueTreeState.getRawParameterValue (ranged->paramID)->load(), nullptr);
            newState.appendChild (entry, nullptr);
        }
        else if (! entry.hasProperty (parameterValueProperty))
        {
            entry.setProperty (parameterValueProperty, ranged->convertFrom0to1 (ranged->getDefaultValue()), nullptr);
        }
    }

    valueTreeState.replaceState (newState);
}

juce::XmlElement PresetManager::createParameterXml()
{
    // copyState writes the parameters' latest values into the tree first, so that a host save
    // right after a change does not store the value from before it.
    if (auto xml = valueTreeState.copyState().createXml())
        return *xml;
    return juce::XmlElement (valueTreeState.state.getType());
}
} // namespace morwendal
