#pragma once

#include <juce_core/juce_core.h>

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
} // namespace morwendal
