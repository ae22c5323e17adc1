#include "presets/PreferenceManager.h"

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
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    properties.setStorageParameters (options);
}

PreferenceManager::~PreferenceManager()
{
    properties.saveIfNeeded();
    properties.closeFiles();
}

juce::PropertiesFile* PreferenceManager::openUserSettings()
{
    // getUserSettings opens the user's and the all-users file together on first use. A file that
    // exists but could not be read is left alone: nothing is read from it or written over it.
    auto* settings = properties.getUserSettings();
    return settings != nullptr && settings->isValidFile() ? settings : nullptr;
}

void PreferenceManager::setPreference (juce::String key, double value)
{
    if (auto* settings = openUserSettings())
    {
        settings->setValue (key, value);
        settings->saveIfNeeded();
    }
}

double PreferenceManager::getPreference (juce::String key, double defaultValue)
{
    if (auto* settings = openUserSettings())
        return settings->getDoubleValue (key, defaultValue);
    return defaultValue;
}
} // namespace morwendal
