#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace morwendal
{
// Per-user settings that outlive one run of the host, kept in the framework's property file.
// Keys missing from the user's file are read from the all-users file, which is never written.
// Nothing is opened until the first read or write.
class PreferenceManager
{
public:
    PreferenceManager();
    ~PreferenceManager();

    // Stores the value and saves the user's file at once.
    void setPreference (juce::String key, double value);
    double getPreference (juce::String key, double defaultValue);

private:
    juce::PropertiesFile* openUserSettings();
    void saveUserSettings();

    juce::String manufacturer { "Morwendal" };
    juce::String product { "Tessarine v2" };
    juce::ApplicationProperties properties;
    bool filesOpened = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferenceManager)
};
} // namespace morwendal
