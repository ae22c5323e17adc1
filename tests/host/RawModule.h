#pragma once

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>

namespace tessarine::host
{
// The module opened by hand (dlopen and its Linux entry points), past JUCE's cache of open
// modules, so that a test can load and unload it as often as a host's plug-in scanner does.
class RawModule
{
public:
    // Opens the file and calls ModuleEntry.
    explicit RawModule (const juce::File& file);
    // Calls ModuleExit and closes the file.
    ~RawModule();

    RawModule (const RawModule&) = delete;
    RawModule& operator= (const RawModule&) = delete;

    // True when the file opened and its entry succeeded.
    bool isOpen() const;

    // The module's factory, with a reference the caller releases; null when the module is not open.
    Steinberg::IPluginFactory* getFactory() const;

    // True when the file is mapped into this process.
    static bool isLoaded (const juce::File& file);

private:
    void* handle = nullptr;
    bool entered = false;
};
} // namespace tessarine::host
