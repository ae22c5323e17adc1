// Cost of the processor's processBlock for a stereo instance at 48 kHz as a host sees it, next to
// the framework's own reverb (juce::Reverb, the one juce::dsp::Reverb wraps) run on the same
// buffers, batch by batch in the same loop, so that both meet the same load on a shared machine.
//
// The instance is either fresh (constructed, prepared and its parameters moved once, without a
// reset: its controls glide towards their values as after a host moves the knobs) or reset after
// the move (its controls start at their values). It is fed white noise, or silence after two
// seconds of noise (the tail). Each run times the first 4.1 seconds of audio, long enough for the
// slowest control (Size) of a fresh instance to arrive, and is repeated on new instances.
//
// Counters: realtime_factor, seconds of audio processed per second of the instance's processing;
// juce_realtime_factor, the same for juce::Reverb on the same buffers; ratio_to_juce, the
// instance's speed over juce::Reverb's (above 1: faster).
#include "engine/MorwendalTemplateAudioProcessor.h"
#include "engine/ParameterIds.h"
#include "tests/support/TemporaryHome.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int warmUpSamples = 2 * 48000;
// Timed in batches of 4096 samples, each batch cut into host blocks.
constexpr int batchSamples = 4096;
constexpr int timedBatches = 48;
constexpr int timedSamples = timedBatches * batchSamples;
constexpr int repetitions = 20;

enum class Start
{
    fresh,
    afterReset
};

enum class Input
{
    noise,
    tailAfterNoise
};

// Stereo white noise at -6 dBFS.
void fillWithNoise (juce::AudioBuffer<float>& buffer, int start, int length, juce::Random& random)
{
    for (int c = 0; c < 2; ++c)
        for (int n = start; n < start + length; ++n)
            buffer.setSample (c, n, random.nextFloat() - 0.5f);
}

// Every parameter away from its default, in plain units.
void moveParameters (MorwendalTemplateAudioProcessor& processor)
{
    using namespace morwendal;
    const std::pair<const juce::String*, float> settings[] = {
        { &kParameter_PreDelay, 50.0f }, { &kParameter_Size, 60.0f },       { &kParameter_Pitch, 7.0f },
        { &kParameter_Decay, 85.0f },    { &kParameter_Brightness, 70.0f }, { &kParameter_Frequency, 1.0f },
        { &kParameter_Depth, 40.0f },    { &kParameter_Input, 90.0f },      { &kParameter_Send, 80.0f },
        { &kParameter_Return, 60.0f }
    };
    for (const auto& [id, value] : settings)
    {
        auto* parameter = processor.getValueTreeState().getParameter (*id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}

// Runs blocks of blockSize samples of the buffer from start, length samples in all.
template <typename ProcessBlock>
void inBlocks (juce::AudioBuffer<float>& buffer, int start, int length, int blockSize, ProcessBlock&& process)
{
    for (int n = start; n < start + length; n += blockSize)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, n, std::min (blockSize, start + length - n));
        process (block);
    }
}

void reverbs (benchmark::State& state, Start start, Input input)
{
    const int blockSize = static_cast<int> (state.range (0));

    MorwendalTemplateAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    moveParameters (processor);
    if (start == Start::afterReset)
        processor.reset();
    juce::MidiBuffer midi;
    auto runProcessor = [&] (juce::AudioBuffer<float>& block) { processor.processBlock (block, midi); };

    juce::Reverb framework;
    framework.setSampleRate (sampleRate);
    auto runFramework = [&] (juce::AudioBuffer<float>& block)
    { framework.processStereo (block.getWritePointer (0), block.getWritePointer (1), block.getNumSamples()); };

    // The same samples for both: the warm-up, then the timed part.
    const int warmUp = input == Input::tailAfterNoise ? warmUpSamples : 0;
    juce::AudioBuffer<float> signal (2, warmUp + timedSamples);
    signal.clear();
    juce::Random random (42);
    fillWithNoise (signal, 0, input == Input::noise ? timedSamples : warmUp, random);
    auto forProcessor = signal;
    auto forFramework = signal;
    inBlocks (forProcessor, 0, warmUp, blockSize, runProcessor);
    inBlocks (forFramework, 0, warmUp, blockSize, runFramework);

    using Clock = std::chrono::steady_clock;
    double processorSeconds = 0.0, frameworkSeconds = 0.0;
    int position = warmUp;
    for (auto _ : state)
    {
        const auto begin = Clock::now();
        inBlocks (forProcessor, position, batchSamples, blockSize, runProcessor);
        const auto between = Clock::now();
        inBlocks (forFramework, position, batchSamples, blockSize, runFramework);
        const auto end = Clock::now();
        benchmark::DoNotOptimize (forProcessor.getReadPointer (0));
        benchmark::DoNotOptimize (forFramework.getReadPointer (0));
        benchmark::ClobberMemory();

        const double processorBatch = std::chrono::duration<double> (between - begin).count();
        processorSeconds += processorBatch;
        frameworkSeconds += std::chrono::duration<double> (end - between).count();
        state.SetIterationTime (processorBatch);
        position += batchSamples;
    }

    const double audioSeconds = static_cast<double> (position - warmUp) / sampleRate;
    state.counters["realtime_factor"] = audioSeconds / processorSeconds;
    state.counters["juce_realtime_factor"] = audioSeconds / frameworkSeconds;
    state.counters["ratio_to_juce"] = frameworkSeconds / processorSeconds;
}

void registerCase (const char* name, Start start, Input input)
{
    benchmark::RegisterBenchmark (name, reverbs, start, input)
        ->Arg (64)
        ->Arg (512)
        ->Iterations (timedBatches)
        ->Repetitions (repetitions)
        ->ReportAggregatesOnly (true)
        ->UseManualTime()
        ->Unit (benchmark::kMicrosecond);
}
} // namespace

int main (int argc, char** argv)
{
    // The processor's settings file must never land in the real home folder.
    tessarine::test::useTemporaryHome();
    const juce::ScopedJuceInitialiser_GUI juce;

    registerCase ("freshNoise", Start::fresh, Input::noise);
    registerCase ("freshTail", Start::fresh, Input::tailAfterNoise);
    registerCase ("afterResetNoise", Start::afterReset, Input::noise);
    registerCase ("afterResetTail", Start::afterReset, Input::tailAfterNoise);

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
