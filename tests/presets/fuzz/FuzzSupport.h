#pragma once

#include "engine/MorwendalTemplateAudioProcessor.h"

#include <cstddef>
#include <cstdint>

// The entry point libFuzzer calls with each input.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

// Shared by the fuzz targets: one processor for the whole run, a private HOME, and the checks
// that every input must leave true.
namespace tessarine::fuzz
{
// The processor the inputs are fed to, made on first use after HOME points at a fresh folder.
MorwendalTemplateAudioProcessor& processor();

// The parameters and the preset path as the host state would carry them.
juce::String stateText();

// Stops the run (a crash for libFuzzer) when the invariant does not hold.
void require (bool invariant, const char* what);

// Every parameter has a finite value inside its range, and the current preset names a file.
void requireSaneState();
} // namespace tessarine::fuzz
