#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// Loads the built module through JUCE's VST3 hosting classes, as a host does.
namespace tessarine::host
{
// The bundle in the build tree, or the one the environment variable TESSARINE_BUNDLE names.
juce::File bundle();

// The module's shared library inside the bundle.
juce::File moduleFile();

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

// Switches processing off or on as a host does from its audio thread (the VST3 processor's
// setProcessing), without deactivating the instance. Fails the test when the call is refused.
void setProcessing (juce::AudioPluginInstance& instance, bool shouldProcess);

// A layout of the main input and output buses; a disabled set disables the bus.
juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output);

// A repeatable test signal: a different sine on each channel, at a level of 0.5.
juce::AudioBuffer<float> makeSignal (int numChannels, int numSamples, double sampleRate);

// Runs the whole buffer through the instance in consecutive blocks; blockSize (i) gives the
// length of block i (a block of 0 samples is passed as such and does not advance).
void processInBlocks (juce::AudioPluginInstance& instance,
                      juce::AudioBuffer<float>& buffer,
                      const std::function<int (int)>& blockSize);

// Runs work on a thread of its own, as a host's audio thread, while this thread (the message
// thread) keeps serving messages; returns when the work is done. Work that outlasts the tests'
// wait deadline fails the test.
void runOnAudioThread (const std::function<void()>& work);

// True when every sample of every channel is a finite number.
bool isFinite (const juce::AudioBuffer<float>& buffer);

// The largest absolute sample of one channel, from startSample to the end.
float peak (const juce::AudioBuffer<float>& buffer, int channel, int startSample = 0);
} // namespace tessarine::host
