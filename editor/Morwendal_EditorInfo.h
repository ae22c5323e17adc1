#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace morwendal
{
// The editor's settings record: the inner window's base size, the current scale factor with its
// step and bounds, and the outer editor that a scale change resizes.
struct Morwendal_EditorInfo
{
    juce::Component* editor;
    int width;
    int height;
    float scale;
    float scaleStep;
    float minScale;
    float maxScale;

    // Clamps the value to minScale..maxScale (a NaN becomes minScale), then hides the editor,
    // sizes it to the base size times the scale (single precision, cut to whole pixels) and
    // shows it again.
    void setScale (float value);
};
} // namespace morwendal
