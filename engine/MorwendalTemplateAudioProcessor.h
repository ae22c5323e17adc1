#pragma once

#include "engine/ParameterIds.h"
#include "engine/dsp/ParameterSmoother.h"
#include "engine/dsp/SimpleDelay.h"
#include "engine/dsp/StereoReverb.h"
#include "presets/PreferenceManager.h"
#include "presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

// The plug-in instance: buses, the ten parameters in their tree state, the fixed answers to the
// host, and the audio engine.
class MorwendalTemplateAudioProcessor : public juce::AudioProcessor
{
public:
    MorwendalTemplateAudioProcessor();
    ~MorwendalTemplateAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    void reset() override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorValueTreeState& getValueTreeState();
    morwendal::PresetManager& getPresetManager();
    morwendal::PreferenceManager& getPreferenceManager();

private:
    static constexpr int numParameters = morwendal::parameterCount;
    using BlockBuffer = std::unique_ptr<float[]>;

    // One block of at most the prepared size; processBlock cuts longer host blocks into these.
    void processPiece (juce::AudioBuffer<float>& buffer, int start, int numSamples, int numIns, int numOuts,
                       const std::array<float, numParameters>& targets, float preDelaySign) noexcept;
    void releaseBlockBuffers() noexcept;

    juce::AudioProcessorValueTreeState valueTreeState;
    morwendal::PresetManager presetManager;
    morwendal::PreferenceManager preferenceManager;

    // Audio engine: block buffers sized by prepareToPlay, the parameter smoothers, the signed
    // pre-delay and the stereo reverb.
    BlockBuffer dryL, dryR, wetL, wetR, revOutL, revOutR, outL, outR;
    std::array<BlockBuffer, numParameters> smoothedValues;
    int blockCapacity = 0;
    // The parameters' plain values in host order, owned by the tree state.
    std::array<std::atomic<float>*, numParameters> parameterValues {};
    std::array<ParameterSmoother, numParameters> smoothers;
    SimpleDelay preDelayL;
    SimpleDelay preDelayR;
    StereoReverb reverb;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorwendalTemplateAudioProcessor)
};
