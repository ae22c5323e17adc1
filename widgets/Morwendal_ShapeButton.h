#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace morwendal
{
// Icon button that strokes one of six small line icons chosen by number:
// 0 and 1 corner marks that follow the button's size, 2 and 3 chevrons left and right,
// 4 a plus, 5 a box (2 to 5 are laid out for a 20 by 20 button). Any other number draws
// nothing. Fires on mouse-down.
class Morwendal_ShapeButton : public juce::TextButton
{
public:
    Morwendal_ShapeButton();
    ~Morwendal_ShapeButton() override;

    void paint (juce::Graphics& g) override;

    void setShape (int newShape);

private:
    int shape = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Morwendal_ShapeButton)
};
} // namespace morwendal
