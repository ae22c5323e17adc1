#pragma once

#include "engine/MorwendalTemplateAudioProcessor.h"
#include "tests/engine/dsp/TestSignals.h"

#include <vector>

namespace tessarine::test
{
using Channels = std::vector<std::vector<float>>;

// A processor in a chosen layout, fed whole signals in host blocks of a chosen size.
class ProcessorHarness
{
public:
    ProcessorHarness (int inputChannels, int outputChannels);

    MorwendalTemplateAudioProcessor& processor() { return instance; }

    // Sets a parameter to a plain value, as a host or the editor would.
    void set (const juce::String& id, float plainValue);

    void prepare (double sampleRate, int blockSize);

    // Runs the input channels through processBlock in blocks of blockSize samples (a block size
    // of 0 runs a single empty block) and returns the buffer's channels afterwards. The buffer has bufferChannels
    // channels (at least the layout's), those beyond the input filled with fillValue.
    Channels process (const Channels& input, int blockSize, int bufferChannels = 0, float fillValue = 0.0f);

private:
    MorwendalTemplateAudioProcessor instance;
    int numIns;
    int numOuts;
};
} // namespace tessarine::test
