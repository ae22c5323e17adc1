// Cost of the processor's processBlock for a stereo instance at 48 kHz with the default
// parameters, while sound comes in and while only the tail rings, next to the framework's own
// reverb (juce::Reverb, the one juce::dsp::Reverb wraps) on the same buffers.
//
// realtime_factor = seconds of audio processed per CPU second.
#include "engine/MorwendalTemplateAudioProcessor.h"
#include "tests/support/TemporaryHome.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int noiseSeconds = 2;

// Two seconds of stereo white noise at -6 dBFS, read block by block in a loop.
class NoiseSource
{
public:
    NoiseSource() : noise (2, noiseSeconds * static_cast<int> (sampleRate))
    {
        juce::Random random (42);
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < noise.getNumSamples(); ++n)
                noise.setSample (c, n, random.nextFloat() - 0.5f);
    }

    void fill (juce::AudioBuffer<float>& buffer)
    {
        const int length = buffer.getNumSamples();
        if (position + length > noise.getNumSamples())
            position = 0;
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, noise, c, position, length);
        position += length;
    }

private:
    juce::AudioBuffer<float> noise;
    int position = 0;
};

void reportRealtimeFactor (benchmark::State& state, int blockSize)
{
    const double seconds = static_cast<double> (state.iterations()) * blockSize / sampleRate;
    state.counters["realtime_factor"] = benchmark::Counter (seconds, benchmark::Counter::kIsRate);
}

enum class Input
{
    noise,
    tailAfterNoise
};

void processBlock (benchmark::State& state, Input input)
{
    const int blockSize = static_cast<int> (state.range (0));
    MorwendalTemplateAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.reset();

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    NoiseSource source;

    if (input == Input::tailAfterNoise)
        for (int n = 0; n < noiseSeconds * static_cast<int> (sampleRate); n += blockSize)
        {
            source.fill (buffer);
            processor.processBlock (buffer, midi);
        }

    for (auto _ : state)
    {
        if (input == Input::noise)
            source.fill (buffer);
        else
            buffer.clear();
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportRealtimeFactor (state, blockSize);
}

void tessarineActive (benchmark::State& state)
{
    processBlock (state, Input::noise);
}

void tessarineTail (benchmark::State& state)
{
    processBlock (state, Input::tailAfterNoise);
}

void frameworkReverb (benchmark::State& state)
{
    const int blockSize = static_cast<int> (state.range (0));
    juce::Reverb reverb;
    reverb.setSampleRate (sampleRate);
    juce::AudioBuffer<float> buffer (2, blockSize);
    NoiseSource source;

    for (auto _ : state)
    {
        source.fill (buffer);
        reverb.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportRealtimeFactor (state, blockSize);
}

BENCHMARK (tessarineActive)->Arg (64)->Arg (512);
BENCHMARK (tessarineTail)->Arg (64)->Arg (512);
BENCHMARK (frameworkReverb)->Arg (64)->Arg (512);
} // namespace

int main (int argc, char** argv)
{
    // The processor's settings file must never land in the real home folder.
    tessarine::test::useTemporaryHome();
    const juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
