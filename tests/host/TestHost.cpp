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
// JUCE's VST3 host keeps the component's chunk base64-encoded in an element of its own state.
namespace
{
const char* const hostStateTag = "VST3PluginState";
const char* const componentChunkTag = "IComponent";
} // namespace

juce::MemoryBlock componentState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    juce::MemoryBlock chunk;
    if (xml == nullptr || ! xml->hasTagName (hostStateTag) || xml->getChildByName (componentChunkTag) == nullptr)
    {
        ADD_FAILURE() << "the host state holds no component chunk";
        return chunk;
    }
    chunk.fromBase64Encoding (xml->getChildByName (componentChunkTag)->getAllSubText());
    return chunk;
}

void setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk)
{
    juce::XmlElement xml (hostStateTag);
    xml.createNewChildElement (componentChunkTag)->addTextElement (chunk.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (xml, hostState);
    instance.setStateInformation (hostState.getData(), (int) hostState.getSize());
}
} // namespace tessarine::host
