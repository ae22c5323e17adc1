#pragma once

#include <juce_core/juce_core.h>

// Product texts used by the preset code. The paths are joined as plain text with "/" on every
// platform; juce::File applies the platform's rules ("~" expansion, "\" separators) when one is
// turned into a file.
namespace morwendal
{
#if JUCE_WINDOWS
static const juce::String kPresetFolderPrefix { "C:/Program Files/Common Files/" };
#else
static const juce::String kPresetFolderPrefix { "~/.local/share/" };
#endif

static const juce::String kManufacturer       { "Morwendal" };
static const juce::String kProductName        { "Tessarine v2" };
// The project's version, given by the build.
static const juce::String kProductVersion     { TESSARINE_VERSION_STRING };
static const juce::String kPresetExtension    { "*.mwx" };
static const juce::String kProductPresetPath  { kPresetFolderPrefix + kManufacturer + "/" + kProductName + "/Presets" };
static const juce::String kDefaultPresetPath  { kProductPresetPath + "/Factory/Default.mwx" };
} // namespace morwendal
