#include "widgets/ThemeFont.h"

#include <BinaryData.h>

#include <array>

namespace morwendal
{
namespace
{
juce::Font makeBaseFont()
{
    // The embedded font file's own bytes: the generated array carries two trailing zero bytes
    // that are not part of the font.
    auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::EmbeddedTypeface_font,
                                                             (size_t) BinaryData::EmbeddedTypeface_fontSize);

    // A typeface the font engine could not open has no name; the default sans-serif keeps the
    // text readable instead of drawing no glyphs at all.
    if (typeface == nullptr || typeface->getName().isEmpty())
        return juce::Font();

    return juce::Font (typeface);
}

// In the order of ThemeFont::Size. The base font keeps the framework's height for a font made
// from a typeface (14); the others are copies of it at a point height, which the framework
// converts with the typeface's own metrics.
std::array<juce::Font, 6> makeFonts()
{
    const auto base = makeBaseFont();
    return { base,
             base.withPointHeight (12.0f),
             base.withPointHeight (10.0f),
             base.withPointHeight (13.0f),
             base.withPointHeight (13.0f),
             base.withPointHeight (16.0f) };
}
} // namespace

const juce::Font& ThemeFont::get() const
{
    static const auto fonts = makeFonts();
    return fonts[(size_t) size];
}
} // namespace morwendal
