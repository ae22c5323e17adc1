#include "engine/MorwendalTemplateAudioProcessor.h"

#include "engine/ParameterIds.h"
#include "engine/ProductConstants.h"
#include "engine/ParameterToolkit.h"

namespace
{
std::unique_ptr<juce::AudioParameterFloat> makeFloat (const juce::String& id,
                                                      float start,
                                                      float end,
                                                      float defaultValue,
                                                      morwendal::ParameterUnit unit,
                                                      morwendal::ParameterMapping mapping)
{
    return morwendal::createContinuousParameter (id, id, { start, end }, defaultValue, unit, mapping);
}
} // namespace

MorwendalTemplateAudioProcessor::MorwendalTemplateAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr),
      presetManager (valueTreeState)
{
    using namespace morwendal;
    using Unit = ParameterUnit;
    using Map = ParameterMapping;

    // Created in this order; "Pitch" is made after "Decay" but is the host's third parameter.
    auto preDelay   = makeFloat (kParameter_PreDelay, -1000.0f, 1000.0f, 100.0f, Unit::BipolarMillisecond, Map::Linear);
    auto size       = makeFloat (kParameter_Size, 0.0f, 100.0f, 30.0f, Unit::Percent, Map::Linear);
    auto decay      = makeFloat (kParameter_Decay, 0.0f, 100.0f, 80.0f, Unit::Percent, Map::Linear);
    auto pitch      = createIntegerParameter (kParameter_Pitch, kParameter_Pitch, { -12, 12 }, 12, Unit::Semitone);
    auto brightness = makeFloat (kParameter_Brightness, 0.0f, 100.0f, 100.0f, Unit::Percent, Map::Linear);
    auto frequency  = makeFloat (kParameter_Frequency, 0.05f, 5.0f, 0.5f, Unit::Hz, Map::Quadratic);
    auto depth      = makeFloat (kParameter_Depth, 0.0f, 100.0f, 25.0f, Unit::Percent, Map::Linear);
    auto input      = makeFloat (kParameter_Input, 0.0f, 100.0f, 100.0f, Unit::Percent, Map::Quadratic);
    auto send       = makeFloat (kParameter_Send, 0.0f, 100.0f, 100.0f, Unit::Percent, Map::Quadratic);
    auto returnGain = makeFloat (kParameter_Return, 0.0f, 100.0f, 50.0f, Unit::Percent, Map::Quadratic);

    valueTreeState.createAndAddParameter (std::move (preDelay));
    valueTreeState.createAndAddParameter (std::move (size));
    valueTreeState.createAndAddParameter (std::move (pitch));
    valueTreeState.createAndAddParameter (std::move (decay));
    valueTreeState.createAndAddParameter (std::move (brightness));
    valueTreeState.createAndAddParameter (std::move (frequency));
    valueTreeState.createAndAddParameter (std::move (depth));
    valueTreeState.createAndAddParameter (std::move (input));
    valueTreeState.createAndAddParameter (std::move (send));
    valueTreeState.createAndAddParameter (std::move (returnGain));

    valueTreeState.state = juce::ValueTree (juce::Identifier ("Parameters"));
}

MorwendalTemplateAudioProcessor::~MorwendalTemplateAudioProcessor() = default;

const juce::String MorwendalTemplateAudioProcessor::getName() const
{
    return JucePlugin_Name;
}

void MorwendalTemplateAudioProcessor::prepareToPlay (double, int)
{
}

void MorwendalTemplateAudioProcessor::releaseResources()
{
}

void MorwendalTemplateAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}

double MorwendalTemplateAudioProcessor::getTailLengthSeconds() const
{
    return 300.0;
}

bool MorwendalTemplateAudioProcessor::acceptsMidi() const
{
    return false;
}

bool MorwendalTemplateAudioProcessor::producesMidi() const
{
    return false;
}

bool MorwendalTemplateAudioProcessor::isMidiEffect() const
{
    return false;
}

void MorwendalTemplateAudioProcessor::reset()
{
}

juce::AudioProcessorEditor* MorwendalTemplateAudioProcessor::createEditor()
{
    return nullptr;
}

bool MorwendalTemplateAudioProcessor::hasEditor() const
{
    return false;
}

int MorwendalTemplateAudioProcessor::getNumPrograms()
{
    return 1;
}

int MorwendalTemplateAudioProcessor::getCurrentProgram()
{
    return 0;
}

void MorwendalTemplateAudioProcessor::setCurrentProgram (int)
{
}

const juce::String MorwendalTemplateAudioProcessor::getProgramName (int)
{
    return {};
}

void MorwendalTemplateAudioProcessor::changeProgramName (int, const juce::String&)
{
}

void MorwendalTemplateAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = presetManager.createStateXml();
    copyXmlToBinary (state, destData);
}

void MorwendalTemplateAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Anything that is not our XML block yields no element and changes nothing.
    const auto state = getXmlFromBinary (data, sizeInBytes);
    presetManager.restoreStateXml (state.get());
}

bool MorwendalTemplateAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    return (in == mono && out == mono) || (in == mono && out == stereo) || (in == stereo && out == stereo);
}

juce::AudioProcessorValueTreeState& MorwendalTemplateAudioProcessor::getValueTreeState()
{
    return valueTreeState;
}

morwendal::PresetManager& MorwendalTemplateAudioProcessor::getPresetManager()
{
    return presetManager;
}

morwendal::PreferenceManager& MorwendalTemplateAudioProcessor::getPreferenceManager()
{
    return preferenceManager;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MorwendalTemplateAudioProcessor();
}
