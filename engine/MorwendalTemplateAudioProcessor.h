#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "presets/PreferenceManager.h"
#include "presets/PresetManager.h"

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
    juce::AudioProcessorValueTreeState valueTreeState;
    morwendal::PresetManager presetManager;
    morwendal::PreferenceManager preferenceManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorwendalTemplateAudioProcessor)
};
