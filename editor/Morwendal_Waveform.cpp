/*
 * Stores the bound parameter's value as it arrives and redraws a wire cube whose size follows it.
 * The value stays in plain units here, unlike the canvas, which normalises.
 */
#include "editor/Morwendal_Waveform.h"

#include "widgets/ColourIds.h"
#include "widgets/Colours.h"

namespace morwendal
{
Morwendal_Waveform::Morwendal_Waveform (juce::AudioProcessorValueTreeState& state, juce::String parameterID)
    : attachment (state, parameterID),
      value (0.0f)
{
    setColour (ColourIds::pictureColourId, Colours::grey);
    attachment.setListener (this);
}

// Detached before the members go, so no change can reach a half-destroyed listener.
Morwendal_Waveform::~Morwendal_Waveform()
{
    attachment.setListener (nullptr);
}

void Morwendal_Waveform::parameterChanged (juce::RangedAudioParameter*, float newValue)
{
    value = newValue;
    repaint();
}

void Morwendal_Waveform::paint (juce::Graphics& g)
{
    // A value of 60 gives an offset of 3.35 and a side of 16.75; the whole figure then spans side
    // + 2 * offset = 23.45 pixels.
    const auto offset = 0.0225f * value + 2.0f;
    const auto side = 5.0f * offset;
    // The integer halves keep the figure on whole-pixel centres for odd sizes too.
    const auto x0 = static_cast<float> (getWidth() / 2) - 0.5f * side;
    const auto y0 = static_cast<float> (getHeight() / 2) - 0.5f * side;

    const juce::Point<float> front { x0 - offset, y0 + offset };
    const juce::Point<float> back { x0 + offset, y0 - offset };

    juce::Path cube;
    cube.addRectangle (front.x, front.y, side, side);
    cube.addRectangle (back.x, back.y, side, side);

    // Each edge starts its own sub-path, so the four joining lines stay unconnected to one
    // another.
    for (const auto& corner : { juce::Point<float> { 0.0f, 0.0f }, { side, 0.0f }, { side, side }, { 0.0f, side } })
    {
        cube.startNewSubPath (front.x + corner.x, front.y + corner.y);
        cube.lineTo (back.x + corner.x, back.y + corner.y);
    }

    g.setColour (findColour (ColourIds::pictureColourId));
    g.strokePath (cube, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace morwendal
