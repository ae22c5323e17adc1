#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <thread>

namespace tessarine::host
{
// Keeps an instance processing blocks of a test signal on a thread of its own, as a host's audio
// thread does, from construction until stop() or destruction. beforeBlock (b), when given, runs
// on that thread before block b (automation, for example).
class AudioThread
{
public:
    AudioThread (juce::AudioPluginInstance& instance, int blockSize, std::function<void (int)> beforeBlock = {});
    ~AudioThread();

    AudioThread (const AudioThread&) = delete;
    AudioThread& operator= (const AudioThread&) = delete;

    // Lets the current block finish and joins the thread.
    void stop();

    // True while every block that came out was finite.
    bool outputWasFinite() const;

    // How many blocks the thread has processed so far: a test waits on it to be sure that what
    // it does on its own thread overlapped with the audio.
    int blocksProcessed() const;

private:
    void run (juce::AudioPluginInstance& instance, int blockSize, const std::function<void (int)>& beforeBlock);

    std::atomic<bool> stopping { false };
    std::atomic<bool> finite { true };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};
} // namespace tessarine::host
