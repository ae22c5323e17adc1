/*
 * Finds the built VST3 bundle, creates instances of its plug-in through JUCE and drives them with
 * parameters, state and audio. Loading runs from the bundle's path through a scan for its
 * description to an instance, which loadPlugin also prepares. State and the processing switch go
 * past JUCE's generic interface: the first by unpacking the host's own XML, the second by reaching
 * the VST3 component itself. Problems are reported as gtest failures in the running test, so
 * callers may still get a null pointer or an empty block back.
 */
#include "tests/host/TestHost.h"

#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace tessarine::host
{
juce::File bundle()
{
    // TESSARINE_BUNDLE in the environment checks another build, such as the installed one.
    const auto chosen = juce::SystemStats::getEnvironmentVariable ("TESSARINE_BUNDLE", TESSARINE_BUNDLE);
    return juce::File (chosen);
}

juce::File moduleFile()
{
    // The library shares the bundle's base name: Name.vst3 holds Contents/x86_64-linux/Name.so.
    const auto name = bundle().getFileNameWithoutExtension() + ".so";
    return bundle().getChildFile ("Contents").getChildFile ("x86_64-linux").getChildFile (name);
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
    // The rate and block size here only satisfy the call; loadPlugin sets the caller's own before
    // it prepares the instance.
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
    // The null test comes first, since data that is not JUCE's binary XML gives no element to
    // query.
    if (xml == nullptr || ! xml->hasTagName (hostStateTag) || xml->getChildByName (componentChunkTag) == nullptr)
    {
        ADD_FAILURE() << "the host state holds no component chunk";
        return chunk;
    }
    // This is MemoryBlock's own text format, with the size in front, so it must be paired with
    // toBase64Encoding in setComponentState.
    chunk.fromBase64Encoding (xml->getChildByName (componentChunkTag)->getAllSubText());
    return chunk;
}

void setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk)
{
    juce::XmlElement xml (hostStateTag);
    // Only the component's element is written, so the restored state carries nothing else from the
    // host.
    xml.createNewChildElement (componentChunkTag)->addTextElement (chunk.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (xml, hostState);
    instance.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

void setProcessing (juce::AudioPluginInstance& instance, bool shouldProcess)
{
    using namespace Steinberg;
    struct ComponentFinder : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            component = static_cast<Vst::IComponent*> (client.getIComponentPtr());
        }
        Vst::IComponent* component = nullptr;
    } finder;
    // getExtensions calls back into the visitor before it returns; for an instance that is not a
    // VST3 client the pointer stays null and the assertion below ends this function, though not
    // the calling test.
    instance.getExtensions (finder);
    auto* component = finder.component;
    ASSERT_NE (component, nullptr);
    Vst::IAudioProcessor* processor = nullptr;
    // A successful query adds a reference, which the release below gives back; the component
    // pointer is only borrowed.
    ASSERT_EQ (component->queryInterface (Vst::IAudioProcessor_iid, reinterpret_cast<void**> (&processor)), kResultOk);
    EXPECT_EQ (processor->setProcessing (shouldProcess ? 1 : 0), kResultOk);
    processor->release();
}

juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

juce::AudioBuffer<float> makeSignal (int numChannels, int numSamples, double sampleRate)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
    {
        // Channel 0 gets 237 Hz and channel 1 gets 457 Hz, so swapped or mixed channels show up in
        // a comparison.
        const auto frequency = 220.0 * (channel + 1) + 17.0;
        auto* samples = buffer.getWritePointer (channel);
        for (int i = 0; i < numSamples; ++i)
            samples[i] = (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));
    }
    return buffer;
}

void processInBlocks (juce::AudioPluginInstance& instance,
                      juce::AudioBuffer<float>& buffer,
                      const std::function<int (int)>& blockSize)
{
    juce::MidiBuffer midi;
    // The block index advances even when the length is 0, so blockSize can mix empty blocks in,
    // but it must return positive lengths often enough for start to reach the end.
    for (int start = 0, block = 0; start < buffer.getNumSamples(); ++block)
    {
        // The last block is cut to what is left: 1000 samples in blocks of 512 run as 512 and 488.
        const auto length = juce::jmin (blockSize (block), buffer.getNumSamples() - start);
        // The view refers to the buffer's own samples, so the output replaces the input in place.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        instance.processBlock (view, midi);
        start += length;
    }
}

void runOnAudioThread (const std::function<void()>& work)
{
    std::atomic<bool> done { false };
    std::thread audio ([&] {
        work();
        done = true;
    });
    EXPECT_TRUE (tessarine::test::waitUntil ([&] { return done.load(); }, "the work on the audio thread to finish"));
    // The join is needed even after a failed wait: destroying a joinable std::thread ends the
    // process, and the lambda refers to locals of this function.
    audio.join();
}

bool isFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;
    return true;
}

float peak (const juce::AudioBuffer<float>& buffer, int channel, int startSample)
{
    // startSample must not lie past the end, as the remaining length would turn negative.
    return buffer.getMagnitude (channel, startSample, buffer.getNumSamples() - startSample);
}
} // namespace tessarine::host
