// Feeds arbitrary bytes to the preset manager as a preset file. A refused file changes neither
// the parameters nor the current preset; an accepted one becomes the current preset.
#include "tests/presets/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace tessarine::fuzz;
    auto& presets = processor().getPresetManager();
    static const auto file = juce::File ("~/Fuzzed.mwx");
    static const juce::String untouchedPath = "/nowhere/Untouched.mwx";

    if (! file.replaceWithData (data, size))
        return 0;

    presets.setCurrentPresetPath (untouchedPath);
    const auto before = stateText();

    presets.loadPreset (file);

    const auto path = presets.getCurrentPresetPath();
    require (path == untouchedPath || path == file.getFullPathName(), "the current path is neither the old nor the file");
    if (path == untouchedPath)
        require (stateText() == before, "a refused preset changed the state");
    requireSaneState();
    return 0;
}
