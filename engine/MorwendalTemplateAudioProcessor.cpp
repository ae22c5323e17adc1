#include "engine/MorwendalTemplateAudioProcessor.h"

#include "editor/MorwendalTemplateAudioProcessorEditor.h"

#include "engine/ParameterIds.h"
#include "engine/ProductConstants.h"
#include "engine/ParameterToolkit.h"
#include "presets/UntrustedXml.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

// The parameter IDs and their host-order indices.
using namespace morwendal;

namespace
{
// Smoothing time of each control in seconds: Size moves slowly so the room does not warble.
constexpr float smoothingTimes[] = { 0.25f, 2.5f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f };

// The engine's rate when a host prepares with a rate it cannot run at (zero, negative, NaN).
constexpr double fallbackSampleRate = 44100.0;
constexpr double lowestSampleRate = 1000.0;

std::unique_ptr<float[]> allocateBlock (int numSamples)
{
    return std::unique_ptr<float[]> (new (std::nothrow) float[static_cast<size_t> (numSamples)]);
}

bool isFiniteSample (float x) noexcept
{
    return std::abs (x) <= std::numeric_limits<float>::max();
}

// isFiniteSample of four samples as a lane mask: all ones where the sample is finite.
__m128 finiteLanes (__m128 x) noexcept
{
    const __m128 magnitude = _mm_and_ps (x, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)));
    return _mm_cmple_ps (magnitude, _mm_set1_ps (std::numeric_limits<float>::max()));
}

// The dry signal is the input with its non-finite samples taken as silence: a NaN or an infinity
// that entered a line would circulate there until the next reset. The reverb input is the dry
// signal times the send level. Four samples at a time, since this runs on every sample.
void takeInput (const float* input, const float* send, float* dry, float* wet, int numSamples) noexcept
{
    int k = 0;
    for (; k + 4 <= numSamples; k += 4)
    {
        const __m128 x = _mm_loadu_ps (input + k);
        const __m128 finite = _mm_and_ps (finiteLanes (x), x);
        _mm_storeu_ps (dry + k, finite);
        _mm_storeu_ps (wet + k, _mm_mul_ps (finite, _mm_loadu_ps (send + k)));
    }
    for (; k < numSamples; ++k)
    {
        dry[k] = isFiniteSample (input[k]) ? input[k] : 0.0f;
        wet[k] = dry[k] * send[k];
    }
}

// out := returnGain x reverbOut + inputGain x dry; returns whether every output is finite.
bool mix (const float* returnGain, const float* reverbOut, const float* inputGain, const float* dry,
          float* out, int numSamples) noexcept
{
    __m128 finite = _mm_castsi128_ps (_mm_set1_epi32 (-1));
    int k = 0;
    for (; k + 4 <= numSamples; k += 4)
    {
        const __m128 y = _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (returnGain + k), _mm_loadu_ps (reverbOut + k)),
                                     _mm_mul_ps (_mm_loadu_ps (inputGain + k), _mm_loadu_ps (dry + k)));
        _mm_storeu_ps (out + k, y);
        finite = _mm_and_ps (finite, finiteLanes (y));
    }
    bool result = _mm_movemask_ps (finite) == 0xf;
    for (; k < numSamples; ++k)
    {
        out[k] = returnGain[k] * reverbOut[k] + inputGain[k] * dry[k];
        result = result && isFiniteSample (out[k]);
    }
    return result;
}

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

    // The audio thread reads the values through these instead of finding each parameter by its
    // ID every block.
    for (size_t index = 0; index < parameterValues.size(); ++index)
        parameterValues[index] = valueTreeState.getRawParameterValue (*kParameterIds[index]);
}

MorwendalTemplateAudioProcessor::~MorwendalTemplateAudioProcessor()
{
    releaseBlockBuffers();
}

const juce::String MorwendalTemplateAudioProcessor::getName() const
{
    return JucePlugin_Name;
}

void MorwendalTemplateAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    if (! std::isfinite (sampleRate) || sampleRate < lowestSampleRate)
        sampleRate = fallbackSampleRate;
    const auto fs = static_cast<float> (sampleRate);
    const int capacity = std::max (1, maximumExpectedSamplesPerBlock);

    releaseBlockBuffers();
    bool allocated = true;
    for (auto* block : { &dryL, &dryR, &wetL, &wetR, &revOutL, &revOutR, &outL, &outR })
        allocated = ((*block = allocateBlock (capacity)) != nullptr) && allocated;
    for (auto& block : smoothedValues)
        allocated = ((block = allocateBlock (capacity)) != nullptr) && allocated;

    for (int i = 0; i < numParameters; ++i)
        smoothers[static_cast<size_t> (i)].prepare (smoothingTimes[i], fs);

    preDelayL.prepare (fs);
    preDelayR.prepare (fs);

    allocated = reverb.prepare (fs, capacity) && allocated;

    // Without its buffers the engine stays out of the way: processBlock passes the audio through.
    blockCapacity = allocated ? capacity : 0;
}

void MorwendalTemplateAudioProcessor::releaseBlockBuffers() noexcept
{
    blockCapacity = 0;
    for (auto* block : { &dryL, &dryR, &wetL, &wetR, &revOutL, &revOutR, &outL, &outR })
        block->reset();
    for (auto& block : smoothedValues)
        block.reset();
}

void MorwendalTemplateAudioProcessor::releaseResources()
{
}

void MorwendalTemplateAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Decaying tails must never fall into slow denormal arithmetic; the caller's mode comes back
    // when this goes out of scope.
    const juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numIns = std::min (getTotalNumInputChannels(), buffer.getNumChannels());
    const int numOuts = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (int channel = numIns; channel < numOuts; ++channel)
        buffer.clear (channel, 0, numSamples);

    if (numIns < 1 || numOuts < 1 || blockCapacity < 1)
        return;

    std::array<float, numParameters> targets {};
    auto raw = [this] (ParameterIndex index) { return parameterValues[static_cast<size_t> (index)]->load(); };

    // The smallest pre-delay that is not zero is 1 ms; its sign chooses the delayed signal.
    float preDelay = raw (preDelayIndex);
    if (preDelay > 0.0f && preDelay < 1.0f)
        preDelay = 1.0f;
    if (preDelay > -1.0f && preDelay < 0.0f)
        preDelay = -1.0f;
    targets[preDelayIndex] = std::abs (preDelay) * 0.001f;
    targets[sizeIndex] = raw (sizeIndex) * 0.01f;
    targets[pitchIndex] = raw (pitchIndex);
    targets[decayIndex] = std::cbrt (raw (decayIndex) * 0.01f);
    targets[brightnessIndex] = raw (brightnessIndex) * 0.01f;
    targets[frequencyIndex] = raw (frequencyIndex);
    targets[depthIndex] = raw (depthIndex) * 0.01f;
    targets[inputIndex] = raw (inputIndex) * 0.01f;
    targets[sendIndex] = raw (sendIndex) * 0.01f;
    targets[returnIndex] = raw (returnIndex) * 0.01f;

    // Hosts may send more than they prepared for; such blocks run in prepared-size pieces, which
    // gives the same result as one long block. A block of 0 samples still lets waiting smoothers
    // take their targets.
    int start = 0;
    do
    {
        const int piece = std::min (blockCapacity, numSamples - start);
        processPiece (buffer, start, piece, numIns, numOuts, targets, preDelay);
        start += piece;
    } while (start < numSamples);
}

void MorwendalTemplateAudioProcessor::processPiece (juce::AudioBuffer<float>& buffer,
                                                    int start,
                                                    int numSamples,
                                                    int numIns,
                                                    int numOuts,
                                                    const std::array<float, numParameters>& targets,
                                                    float preDelaySign) noexcept
{
    const bool stereo = numOuts > 1;
    float* left = buffer.getWritePointer (0, start);
    float* right = stereo ? buffer.getWritePointer (1, start) : nullptr;

    for (size_t i = 0; i < smoothers.size(); ++i)
        smoothers[i].processBlock (targets[i], smoothedValues[i].get(), numSamples);

    auto smoothed = [this] (int index) { return smoothedValues[static_cast<size_t> (index)].get(); };

    // Mono in, stereo out: both sides take the one input.
    takeInput (left, smoothed (sendIndex), dryL.get(), wetL.get(), numSamples);
    if (stereo)
        takeInput (numIns > 1 ? right : left, smoothed (sendIndex), dryR.get(), wetR.get(), numSamples);

    // Negative pre-delay delays the dry signal, positive the reverb input, zero neither; the two
    // lines keep their content when the sign changes.
    if (preDelaySign != 0.0f)
    {
        float* delayedL = preDelaySign < 0.0f ? dryL.get() : wetL.get();
        float* delayedR = preDelaySign < 0.0f ? dryR.get() : wetR.get();
        preDelayL.processBlock (delayedL, smoothed (preDelayIndex), delayedL, numSamples);
        if (stereo)
            preDelayR.processBlock (delayedR, smoothed (preDelayIndex), delayedR, numSamples);
    }

    reverb.processBlock (wetL.get(), stereo ? wetR.get() : nullptr,
                         smoothed (sizeIndex), smoothed (decayIndex), smoothed (pitchIndex),
                         smoothed (frequencyIndex), smoothed (depthIndex), smoothed (brightnessIndex),
                         revOutL.get(), stereo ? revOutR.get() : nullptr, numSamples);

    bool finite = mix (smoothed (returnIndex), revOutL.get(), smoothed (inputIndex), dryL.get(), outL.get(), numSamples);
    if (stereo)
        finite = mix (smoothed (returnIndex), revOutR.get(), smoothed (inputIndex), dryR.get(), outR.get(), numSamples)
                 && finite;

    // With finite input a non-finite value can still arise inside (finite input near the float
    // limit overflowing in the lines); it is cleared the block it reaches the output, and that
    // block is silent.
    if (! finite)
    {
        reset();
        std::fill (outL.get(), outL.get() + numSamples, 0.0f);
        std::fill (outR.get(), outR.get() + numSamples, 0.0f);
    }

    std::copy (outL.get(), outL.get() + numSamples, left);
    if (stereo)
        std::copy (outR.get(), outR.get() + numSamples, right);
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
    for (auto& smoother : smoothers)
        smoother.jumpAtNextBlock();
    preDelayL.clear();
    preDelayR.clear();
    reverb.reset();
}

juce::AudioProcessorEditor* MorwendalTemplateAudioProcessor::createEditor()
{
    return new MorwendalTemplateAudioProcessorEditor (*this);
}

bool MorwendalTemplateAudioProcessor::hasEditor() const
{
    return true;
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
    const auto state = morwendal::readUntrustedXmlBlock (data, sizeInBytes);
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
