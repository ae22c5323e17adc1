#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace morwendal
{
// Button that draws one line of text centred in its bounds, shortened with an ellipsis when it
// does not fit. The drawn text is its own, not the framework's button text. Fires on mouse-down.
class Morwendal_TextButton : public juce::TextButton
{
public:
    Morwendal_TextButton();
    ~Morwendal_TextButton() override;

    void paint (juce::Graphics& g) override;

    void setText (juce::String newText);

private:
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Morwendal_TextButton)
};
} // namespace morwendal
