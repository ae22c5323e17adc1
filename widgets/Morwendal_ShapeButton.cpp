/*
 * Turns a stored icon number into a stroked line path each time the button is painted. setShape
 * stores the number and requests a repaint; paint picks the colour from the mouse state, has
 * makeShapePath build the path for the current size, and strokes it. No path is kept between
 * paints, so a resize leaves nothing stale.
 */
#include "widgets/Morwendal_ShapeButton.h"

#include "widgets/ColourIds.h"

namespace morwendal
{
namespace
{
void addPolyline (juce::Path& path, std::initializer_list<juce::Point<float>> points)
{
    // The list must not be empty: its first point is read before the loop tests for the end.
    auto point = points.begin();
    path.startNewSubPath (*point);

    while (++point != points.end())
        path.lineTo (*point);
}

juce::Path makeShapePath (int shape, float w, float h)
{
    juce::Path path;

    switch (shape)
    {
        // At 20 by 20 this runs (7, 12), (7, 7), (12, 7). Below 15 pixels an arm points the other
        // way.
        case 0: addPolyline (path, { { 7.0f, h - 8.0f }, { 7.0f, 7.0f }, { w - 8.0f, 7.0f } }); break;
        case 1: addPolyline (path, { { 8.0f, h - 7.0f }, { w - 7.0f, h - 7.0f }, { w - 7.0f, 8.0f } }); break;
        case 2: addPolyline (path, { { 12.0f, 6.0f }, { 8.0f, 10.0f }, { 12.0f, 14.0f } }); break;
        case 3: addPolyline (path, { { 8.0f, 6.0f }, { 12.0f, 10.0f }, { 8.0f, 14.0f } }); break;
        case 4:
            // Two subpaths, so no line joins the strokes; they cross at (8, 10).
            addPolyline (path, { { 8.0f, 6.0f }, { 8.0f, 14.0f } });
            addPolyline (path, { { 4.0f, 10.0f }, { 12.0f, 10.0f } });
            break;
        case 5: path.addRoundedRectangle (5.0f, 6.0f, 10.0f, 8.0f, 1.5f, 1.5f, true, true, true, true); break;
        default: break;
    }

    return path;
}
} // namespace

Morwendal_ShapeButton::Morwendal_ShapeButton()
    : juce::TextButton ("Shape")
{
    setTriggeredOnMouseDown (true);
    setColour (morwendal::ColourIds::buttonColourId, juce::Colours::white);
    setColour (morwendal::ColourIds::buttonDownColourId, juce::Colours::grey);
}

Morwendal_ShapeButton::~Morwendal_ShapeButton() = default;

void Morwendal_ShapeButton::setShape (int newShape)
{
    if (newShape == shape)
        return;

    shape = newShape;
    repaint();
}

void Morwendal_ShapeButton::paint (juce::Graphics& g)
{
    g.setColour (findColour (isMouseButtonDown() ? morwendal::ColourIds::buttonDownColourId : morwendal::ColourIds::buttonColourId));

    if (shape < 0 || shape > 5)
        return;

    const auto path = makeShapePath (shape, (float) getWidth(), (float) getHeight());
    g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace morwendal
