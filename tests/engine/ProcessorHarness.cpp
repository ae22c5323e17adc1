/*
 * Drives a processor the way a host does: choose the layout on construction, call prepare, then
 * process whole signals block by block. Parameter changes go through the value tree state, and
 * processor state carries over from one process call to the next.
 */
#include "tests/engine/ProcessorHarness.h"

#include <algorithm>

namespace tessarine::test
{
namespace
{
juce::AudioChannelSet channelSet (int channels)
{
    return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}
} // namespace

ProcessorHarness::ProcessorHarness (int inputChannels, int outputChannels)
    : numIns (inputChannels), numOuts (outputChannels)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet (inputChannels));
    layout.outputBuses.add (channelSet (outputChannels));
    instance.setBusesLayout (layout);
}

void ProcessorHarness::set (const juce::String& id, float plainValue)
{
    auto* parameter = instance.getValueTreeState().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void ProcessorHarness::prepare (double sampleRate, int blockSize)
{
    // Rate and block size are stored first, so that prepareToPlay can already query them from the
    // processor.
    instance.setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance.prepareToPlay (sampleRate, blockSize);
}

Channels ProcessorHarness::process (const Channels& input, int blockSize, int bufferChannels, float fillValue)
{
    const int channels = std::max ({ bufferChannels, numIns, numOuts });
    const auto length = input.front().size();
    // output is both source and destination: each block is read from it and written back to the
    // same place.
    Channels output (static_cast<size_t> (channels), std::vector<float> (length, fillValue));
    for (size_t c = 0; c < input.size(); ++c)
        output[c] = input[c];

    // Allocated at the largest block size, so the setSize calls below can shrink it without
    // reallocating.
    juce::AudioBuffer<float> buffer (channels, std::max (blockSize, 1));
    juce::MidiBuffer midi;
    size_t start = 0;
    size_t count = 0;
    // The body runs before the test, so a block size of 0 still makes one call and then ends. With
    // 1000 samples and blocks of 480, the counts are 480, 480 and 40.
    do
    {
        count = std::min (static_cast<size_t> (blockSize), length - start);
        buffer.setSize (channels, static_cast<int> (count), false, false, true);
        for (int c = 0; c < channels; ++c)
            std::copy_n (output[static_cast<size_t> (c)].begin() + static_cast<long> (start), count, buffer.getWritePointer (c));
        instance.processBlock (buffer, midi);
        for (int c = 0; c < channels; ++c)
            std::copy_n (buffer.getReadPointer (c), count, output[static_cast<size_t> (c)].begin() + static_cast<long> (start));
        start += count;
    } while (count > 0 && start < length);
    return output;
}
} // namespace tessarine::test
