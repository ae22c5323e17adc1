/*
 * Gives the fuzz targets one lasting processor, its state as text, and checks that abort the run
 * when broken. The other helpers reach the processor through processor(), so whichever call comes
 * first does the set-up. HOME is redirected before the processor is constructed.
 */
#include "tests/presets/fuzz/FuzzSupport.h"

#include "tests/support/TemporaryHome.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tessarine::fuzz
{
MorwendalTemplateAudioProcessor& processor()
{
    // Built once and kept for the whole run; libFuzzer exits without unwinding.
    static auto* instance = []
    {
        // Removed again when libFuzzer ends the run through exit().
        tessarine::test::useTemporaryHome();
        juce::MessageManager::getInstance();
        auto* made = new MorwendalTemplateAudioProcessor();
        // Drops message boxes, as a fuzzing run has nobody to close them.
        made->getPresetManager().setAlertPresenter ([] (const juce::MessageBoxOptions&) {});
        return made;
    }();
    return *instance;
}

juce::String stateText()
{
    // One compact text per state lets callers compare two states by string equality.
    return processor().getPresetManager().createStateXml().toString (juce::XmlElement::TextFormat().singleLine());
}

void require (bool invariant, const char* what)
{
    if (invariant)
        return;
    std::fprintf (stderr, "invariant broken: %s\n", what);
    std::abort();
}

void requireSaneState()
{
    auto& presets = processor().getPresetManager();
    require (presets.getCurrentPresetPath().isNotEmpty(), "the current preset path is empty");

    for (auto* parameter : processor().getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        // The raw value is in the parameter's own units, while getValue below is normalised to 0
        // to 1.
        const auto value = processor().getValueTreeState().getRawParameterValue (ranged->paramID)->load();
        const auto& range = ranged->getNormalisableRange();
        require (std::isfinite (value) && value >= range.start && value <= range.end, "a parameter left its range");
        require (std::isfinite (ranged->getValue()), "a normalised value is not finite");
    }
}
} // namespace tessarine::fuzz
