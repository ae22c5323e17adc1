/*
 * Draws a stored string in place of the framework's button look: overriding paint bypasses the
 * usual background and label, and setText swaps the string and requests the repaint that shows it.
 */
#include "widgets/Morwendal_TextButton.h"

#include "widgets/ColourIds.h"
#include "widgets/Colours.h"
#include "widgets/Fonts.h"

namespace morwendal
{
Morwendal_TextButton::Morwendal_TextButton()
    : juce::TextButton ("Text")
{
    setTriggeredOnMouseDown (true);
    setColour (morwendal::ColourIds::buttonColourId, Colours::white);
    setColour (morwendal::ColourIds::buttonDownColourId, Colours::grey);
}

Morwendal_TextButton::~Morwendal_TextButton() = default;

void Morwendal_TextButton::setText (juce::String newText)
{
    // The old text is not compared, so setting an equal one repaints too.
    text = std::move (newText);
    repaint();
}

void Morwendal_TextButton::paint (juce::Graphics& g)
{
    g.setColour (findColour (isMouseButtonDown() ? morwendal::ColourIds::buttonDownColourId : morwendal::ColourIds::buttonColourId));
    g.setFont (Fonts::title);
    g.drawText (text, getLocalBounds().toFloat(), juce::Justification::centred, true);
}
} // namespace morwendal
