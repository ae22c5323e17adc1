#pragma once

#include <juce_core/juce_core.h>

#include <array>

// Parameter IDs, in host order. Each is also the parameter's display name and the "id" attribute
// stored in presets and in the host state, so the texts are part of those formats.
namespace morwendal
{
static const juce::String kParameter_PreDelay   { "PreDelay" };
static const juce::String kParameter_Size       { "Size" };
static const juce::String kParameter_Pitch      { "Pitch" };
static const juce::String kParameter_Decay      { "Decay" };
static const juce::String kParameter_Brightness { "Brightness" };
static const juce::String kParameter_Frequency  { "Frequency" };
static const juce::String kParameter_Depth      { "Depth" };
static const juce::String kParameter_Input      { "Input" };
static const juce::String kParameter_Send       { "Send" };
static const juce::String kParameter_Return     { "Return" };

// The host order as indices: each parameter's place in the host's list, which is also the index
// of its smoother in the processor and of its widgets in the editor.
enum ParameterIndex
{
    preDelayIndex, sizeIndex, pitchIndex, decayIndex, brightnessIndex,
    frequencyIndex, depthIndex, inputIndex, sendIndex, returnIndex,
    parameterCount
};

// The IDs above, indexed by ParameterIndex.
static const std::array<const juce::String*, parameterCount> kParameterIds {
    &kParameter_PreDelay, &kParameter_Size, &kParameter_Pitch, &kParameter_Decay, &kParameter_Brightness,
    &kParameter_Frequency, &kParameter_Depth, &kParameter_Input, &kParameter_Send, &kParameter_Return
};
} // namespace morwendal
