/*
 * Carries a value both ways between the mouse and one parameter. A drag adds to `value` and hands
 * it to the attachment; changes come back through `parameterChanged`, which overwrites `value`,
 * and `paint` draws whatever it holds. The press opens the host gesture and the release closes it,
 * with a reset falling inside.
 */
#include "widgets/Morwendal_Knob.h"

#include "widgets/ColourIds.h"
#include "widgets/Colours.h"

#include <cmath>

namespace morwendal
{
namespace
{
// About 269 degrees.
constexpr float sweepRadians = 4.7f;
// Rates are shares of the full range per pixel: at 0.003, 100 pixels move the value by 0.3.
constexpr float normalDragRate = 0.003f;
constexpr float outlineDragRate = 0.008f;
constexpr float fineDragRate = 0.0003f;
} // namespace

Morwendal_Knob::Morwendal_Knob (juce::AudioProcessorValueTreeState& state, juce::String parameterID)
    : attachment (state, parameterID)
{
    setColour (morwendal::ColourIds::knobPointerColourId, Colours::grey);
    setColour (morwendal::ColourIds::knobBodyColourId, Colours::white);
    // Reports the current value at once, so `value` is right before the first paint.
    attachment.setListener (this);
}

Morwendal_Knob::~Morwendal_Knob()
{
    attachment.setListener (nullptr);
}

void Morwendal_Knob::mouseDown (const juce::MouseEvent& event)
{
    lastDragY = event.position.y;
    attachment.beginGesture();

    if (event.getNumberOfClicks() > 1 || event.mods.isAltDown())
    {
        resetting = 1.0f;
        attachment.resetToDefault();
    }
}

void Morwendal_Knob::mouseDrag (const juce::MouseEvent& event)
{
    if (resetting != 0.0f)
        return;

    // Screen y grows downwards, so an upward drag gives a positive `dy`.
    const auto dy = lastDragY - event.position.y;
    lastDragY = event.position.y;

    // Shift takes precedence, even for an outline knob.
    const auto rate = event.mods.isShiftDown() ? fineDragRate
                    : outlineOnly              ? outlineDragRate
                                               : normalDragRate;

    // Limited at every event, so dragging past an end and back turns round at once.
    value = juce::jlimit (0.0f, 1.0f, value + rate * dy);
    repaint();

    // A new parameter value comes straight back through parameterChanged (snapped to its step);
    // an unchanged one leaves the sum here, so small movements add up to the next step.
    attachment.setNormalisedValue (value);
}

void Morwendal_Knob::mouseUp (const juce::MouseEvent&)
{
    resetting = 0.0f;
    attachment.endGesture();
}

void Morwendal_Knob::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    auto v = value;

    if (stepped)
    {
        const auto intervals = (float) (attachment.getNumSteps() - 1);

        // Five steps make four intervals: 0.6 becomes 2.4, rounds to 2 and gives 0.5. With fewer
        // than two steps the division is skipped.
        if (intervals >= 1.0f)
            v = std::round (v * intervals) / intervals;
    }

    g.setColour (findColour (morwendal::ColourIds::knobBodyColourId));

    if (outlineOnly)
    {
        g.drawEllipse (7.0f, 7.0f, w - 14.0f, h - 14.0f, 2.0f);
        return;
    }

    g.fillEllipse (7.0f, 7.0f, w - 14.0f, h - 14.0f);
    g.fillRoundedRectangle (9.0f, h - 13.0f, 2.0f, 2.0f, 1.0f);
    g.fillRoundedRectangle (w - 11.0f, h - 13.0f, 2.0f, 2.0f, 1.0f);

    if (showCentreTick)
        g.fillRoundedRectangle (w / 2.0f - 1.0f, 1.0f, 2.0f, 2.0f, 1.0f);

    g.setColour (findColour (morwendal::ColourIds::knobPointerColourId));
    // Affects everything drawn afterwards, so the ticks come first. At 0 the dot stays at the
    // lower left, and it turns clockwise from there.
    g.addTransform (juce::AffineTransform::rotation (v * sweepRadians, w / 2.0f, h / 2.0f));
    g.fillEllipse (16.0f, h - 24.0f, 8.0f, 8.0f);
}

void Morwendal_Knob::parameterChanged (juce::RangedAudioParameter* parameter, float newValue)
{
    value = juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 (newValue));
    repaint();
}
} // namespace morwendal
