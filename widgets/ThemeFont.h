#pragma once

#include <juce_graphics/juce_graphics.h>

namespace morwendal
{
// One of the theme's fonts, named in Fonts. It stands wherever a const juce::Font& is taken
// (setFont, drawing, copies); members are reached with -> or get().
//
// The fonts are made from the embedded typeface the first time any of them is used, once for
// the whole module, and live until it is unloaded. They are not made during static
// initialisation: making a typeface runs framework code (on Linux the font list reads
// fonts.conf) that relies on the framework's own static objects, which may not exist yet then.
class ThemeFont
{
public:
    enum class Size
    {
        base,
        bigger,
        label,
        toggle,
        title,
        group
    };

    constexpr explicit ThemeFont (Size fontSize) : size (fontSize) {}

    const juce::Font& get() const;
    operator const juce::Font&() const { return get(); }
    const juce::Font* operator->() const { return &get(); }

private:
    Size size;
};
} // namespace morwendal
