#include "tests/host/TestHost.h"

#include <gtest/gtest.h>

namespace tessarine::host
{
juce::File bundle()
{
    // TESSARINE_BUNDLE in the environment checks another build, such as the installed one.
    const auto chosen = juce::SystemStats::getEnvironmentVariable ("TESSARINE_BUNDLE", TESSARINE_BUNDLE);
    return juce::File (chosen);
}

juce::PluginDescription describePlugin()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle().getFullPathName());
    if (found.isEmpty())
    {
        ADD_FAILURE() << "no plug-in found in " << bundle().getFullPathName();
        return {};
    }
    return *found.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> createPlugin()
{
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (describePlugin(), 48000.0, 512, error);
    if (instance == nullptr)
        ADD_FAILURE() << "cannot create the plug-in: " << error;
    return instance;
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate, int blockSize)
{
    auto instance = createPlugin();
    if (instance != nullptr)
    {
        instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
        instance->prepareToPlay (sampleRate, blockSize);
    }
    return instance;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    ADD_FAILURE() << "no parameter named " << name;
    return nullptr;
}
} // namespace tessarine::host
