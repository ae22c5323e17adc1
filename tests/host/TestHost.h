#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads the built module through JUCE's VST3 hosting classes, as a host does.
namespace tessarine::host
{
// The bundle in the build tree, or the one the environment variable TESSARINE_BUNDLE names.
juce::File bundle();

// The module's plug-in description, as a host's scan finds it.
juce::PluginDescription describePlugin();

// A new instance, prepared for the given rate and block size with the default stereo layout.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate = 48000.0, int blockSize = 512);

// A new instance, not prepared.
std::unique_ptr<juce::AudioPluginInstance> createPlugin();

// The parameter whose name is the given text; fails the test when there is none.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name);

// The chunk that the module's component gives the host for its project (the processor's block
// and the framework's trailer), as a host stores it.
juce::MemoryBlock componentState (juce::AudioPluginInstance& instance);

// Hands a chunk to the module as a host reopening a project does: to the component, then to the
// controller, after which the host reads the parameters back.
void setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk);
} // namespace tessarine::host
