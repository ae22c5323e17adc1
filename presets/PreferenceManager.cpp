#include "presets/PreferenceManager.h"

#include "presets/CheckedFileWrite.h"

namespace morwendal
{
PreferenceManager::PreferenceManager()
{
    juce::PropertiesFile::Options options;
    options.applicationName = product;
    options.filenameSuffix = ".settings";
    options.folderName = manufacturer + "/" + product + "/";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    // The file objects never write by themselves: the framework's save reports a write cut short
    // by a full disk as success and leaves a truncated file, which could then never be read
    // again. saveUserSettings writes the same file through a checked temporary file instead.
    options.doNotSave = true;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    properties.setStorageParameters (options);
}

PreferenceManager::~PreferenceManager()
{
    if (filesOpened)
        saveUserSettings();
    properties.closeFiles();
}

juce::PropertiesFile* PreferenceManager::openUserSettings()
{
    // getUserSettings opens the user's and the all-users file together on first use. A file that
    // exists but could not be read is left alone: nothing is read from it or written over it.
    auto* settings = properties.getUserSettings();
    filesOpened = true;
    return settings != nullptr && settings->isValidFile() ? settings : nullptr;
}

void PreferenceManager::setPreference (juce::String key, double value)
{
    if (auto* settings = openUserSettings())
    {
        settings->setValue (key, value);
        saveUserSettings();
    }
}

double PreferenceManager::getPreference (juce::String key, double defaultValue)
{
    if (auto* settings = openUserSettings())
        return settings->getDoubleValue (key, defaultValue);
    return defaultValue;
}

// Writes the user's file in the framework's XML property format when it has unsaved changes.
// A failed write keeps the changes pending, so the next save tries again.
void PreferenceManager::saveUserSettings()
{
    auto* settings = properties.getUserSettings();
    if (settings == nullptr || ! settings->isValidFile() || ! settings->needsToBeSaved())
        return;

    const juce::ScopedLock lock (settings->getLock());
    const auto file = settings->getFile();
    if (file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return;

    juce::XmlElement document ("PROPERTIES");
    const auto& values = settings->getAllProperties();
    for (int i = 0; i < values.size(); ++i)
    {
        auto* entry = document.createNewChildElement ("VALUE");
        entry->setAttribute ("name", values.getAllKeys()[i]);
        if (auto asXml = juce::parseXML (values.getAllValues()[i]))
            entry->addChildElement (asXml.release());
        else
            entry->setAttribute ("val", values.getAllValues()[i]);
    }

    juce::MemoryOutputStream text;
    document.writeTo (text, {});
    if (replaceFileWithCheckedContent (file, text.getMemoryBlock()))
        settings->setNeedsToBeSaved (false);
}
} // namespace morwendal
