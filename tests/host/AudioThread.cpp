/*
 * Feeds an instance the same test signal over and over on a separate thread, which reports through
 * atomics and holds the instance by reference, so stop() must come before the instance goes.
 */
#include "tests/host/AudioThread.h"

#include "tests/host/TestHost.h"

namespace tessarine::host
{
// The thread member is declared last, so the atomics are initialised before run() can touch them.
AudioThread::AudioThread (juce::AudioPluginInstance& instance, int blockSize, std::function<void (int)> beforeBlock)
    : thread ([this, &instance, blockSize, hook = std::move (beforeBlock)] { run (instance, blockSize, hook); })
{
}

AudioThread::~AudioThread()
{
    stop();
}

void AudioThread::stop()
{
    stopping = true;
    // After an earlier stop() the thread is no longer joinable, so the destructor's second call
    // does nothing.
    if (thread.joinable())
        thread.join();
}

bool AudioThread::outputWasFinite() const
{
    return finite;
}

int AudioThread::blocksProcessed() const
{
    return blocks;
}

void AudioThread::run (juce::AudioPluginInstance& instance, int blockSize, const std::function<void (int)>& beforeBlock)
{
    // Processing is in place, so mono to stereo (1 in, 2 out) needs 2 channels.
    const auto numChannels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    const auto signal = makeSignal (numChannels, blockSize, instance.getSampleRate() > 0 ? instance.getSampleRate() : 48000.0);
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; ! stopping; ++b)
    {
        if (beforeBlock)
            beforeBlock (b);
        // The previous call overwrote the block with output; copying afresh keeps that from
        // feeding back as input.
        block.makeCopyOf (signal, true);
        instance.processBlock (block, midi);
        if (! isFinite (block))
            finite = false;
        ++blocks;
    }
}
} // namespace tessarine::host
