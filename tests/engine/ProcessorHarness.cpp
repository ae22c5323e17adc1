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
    instance.setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance.prepareToPlay (sampleRate, blockSize);
}

Channels ProcessorHarness::process (const Channels& input, int blockSize, int bufferChannels, float fillValue)
{
    const int channels = std::max ({ bufferChannels, numIns, numOuts });
    const auto length = input.front().size();
    Channels output (static_cast<size_t> (channels), std::vector<float> (length, fillValue));
    for (size_t c = 0; c < input.size(); ++c)
        output[c] = input[c];

    juce::AudioBuffer<float> buffer (channels, std::max (blockSize, 1));
    juce::MidiBuffer midi;
    size_t start = 0;
    size_t count = 0;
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

std::vector<float> impulse (size_t length, size_t at)
{
    std::vector<float> signal (length, 0.0f);
    signal[at] = 1.0f;
    return signal;
}

std::vector<float> whiteNoise (size_t length, float amplitude, unsigned seed)
{
    std::vector<float> signal (length);
    unsigned state = seed;
    for (auto& value : signal)
    {
        state = state * 1664525u + 1013904223u;
        value = amplitude * (static_cast<float> (state >> 8) / 8388608.0f - 1.0f);
    }
    return signal;
}

double energy (const std::vector<float>& signal, size_t begin, size_t end)
{
    double sum = 0.0;
    for (size_t n = begin; n < std::min (end, signal.size()); ++n)
        sum += static_cast<double> (signal[n]) * static_cast<double> (signal[n]);
    return sum;
}
} // namespace tessarine::test
