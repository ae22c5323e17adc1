#pragma once

#include <juce_graphics/juce_graphics.h>

// The plug-in's fonts, all made from the typeface compiled into the module. They are built
// during static initialisation and only read (and copied) afterwards.
namespace morwendal::Fonts
{
extern const juce::Font base;    // the typeface at the framework's default height, 14
extern const juce::Font bigger;  // point height 12
extern const juce::Font label;   // point height 10
extern const juce::Font toggle;  // point height 13
extern const juce::Font title;   // point height 13
extern const juce::Font group;   // point height 16
} // namespace morwendal::Fonts
