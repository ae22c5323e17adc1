/*
 * Attachments report changes to parameterChanged, which stores the matching value as 0..1 and asks
 * for a repaint. The bars are then rebuilt from scratch in paint from those three numbers and the
 * component's size, so no path has to be kept up to date.
 */
#include "editor/Morwendal_Canvas.h"

#include "widgets/ColourIds.h"
#include "widgets/Colours.h"

#include <algorithm>
#include <cmath>

namespace morwendal
{
namespace
{
bool isBoundTo (const Morwendal_ParameterAttachment& attachment, const juce::String& parameterID)
{
    return attachment.getParameter() != nullptr && attachment.getParameter()->getParameterID() == parameterID;
}
} // namespace

Morwendal_Canvas::Morwendal_Canvas (juce::AudioProcessorValueTreeState& state,
                                    juce::String sizeParameterID,
                                    juce::String decayParameterID,
                                    juce::String pitchParameterID)
    : sizeAttachment (state, sizeParameterID),
      decayAttachment (state, decayParameterID),
      pitchAttachment (state, pitchParameterID),
      size (0.0f),
      decay (0.0f),
      pitch (0.0f)
{
    setColour (ColourIds::pictureColourId, Colours::grey);
    sizeAttachment.setListener (this);
    decayAttachment.setListener (this);
    pitchAttachment.setListener (this);
}

// The attachments are members and outlive this body, so they let go of the listener first;
// otherwise one could still call an object that is being destroyed.
Morwendal_Canvas::~Morwendal_Canvas()
{
    sizeAttachment.setListener (nullptr);
    decayAttachment.setListener (nullptr);
    pitchAttachment.setListener (nullptr);
}

void Morwendal_Canvas::parameterChanged (juce::RangedAudioParameter* parameter, float value)
{
    if (parameter == nullptr)
        return;

    const auto normalised = std::max (std::min (parameter->convertTo0to1 (value), 1.0f), 0.0f);
    const auto id = parameter->getParameterID();

    if (isBoundTo (sizeAttachment, id))
        size = normalised;
    else if (isBoundTo (decayAttachment, id))
        decay = normalised;
    else if (isBoundTo (pitchAttachment, id))
        pitch = normalised;
    else
        return;

    repaint();
}

void Morwendal_Canvas::paint (juce::Graphics& g)
{
    // Single precision throughout, except for the sine argument, which is formed in double
    // precision and then narrowed: the picture's exact pixels depend on these steps.
    const auto spacing = 0.022222223f * static_cast<float> (getWidth());
    // Between 2 and 5 half waves span the width of 45 spacings. The phase below pins the angle to
    // pi/2 at the middle (j = 22.5), so a hump peaks there whatever Size is.
    const auto halfWaves = static_cast<double> (3.0f * size + 2.0f);
    const auto step = 0.06981317007977318 * halfWaves;
    const auto phase = (1.0 - halfWaves) * 1.5707963267948966;
    // Decay 0 gives power 10, narrow spikes; Decay 1 gives power 1, a plain rectified sine.
    const auto exponent = (1.0f - decay) * 9.0f + 1.0f;
    // Pitch 0.5 keeps the row level; at 1 the left end drops by 42 pixels and the right end rises
    // by 42.
    const auto tilt = (1.0f - 2.0f * pitch) * 42.0f;
    const auto centreY = 0.5f * static_cast<float> (getHeight()) - 38.0f;
    const auto barWidth = 0.5f * spacing;
    const auto corner = 0.25f * spacing;

    juce::Path bars;

    for (int j = -1; j <= 46; ++j)
    {
        const auto jf = static_cast<float> (j);
        const auto angle = static_cast<float> (static_cast<double> (jf) * step + phase);
        // The abs is needed because pow of a negative base with a fractional exponent is NaN.
        const auto envelope = std::pow (std::abs (std::sin (angle)), exponent);
        const auto barHeight = 72.0f * envelope + 5.0f;
        const auto x = (jf - 0.5f) * spacing + 2.5f;
        // The top moves by 36 where the height changes by 72, so a bar grows equally up and down
        // around a fixed middle.
        const auto y = (0.044444446f * jf - 1.0f) * tilt + ((1.0f - envelope) * 36.0f + centreY);
        bars.addRoundedRectangle (x, y, barWidth, barHeight, corner, corner, true, true, true, true);
    }

    g.setColour (findColour (ColourIds::pictureColourId));
    g.strokePath (bars, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace morwendal
