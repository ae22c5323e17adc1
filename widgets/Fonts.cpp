#include "widgets/Fonts.h"

#include <BinaryData.h>

namespace
{
// The embedded font file's own bytes: the generated array carries two trailing zero bytes that
// are not part of the font.
juce::Font makeBaseFont()
{
    auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::EmbeddedTypeface_font,
                                                             (size_t) BinaryData::EmbeddedTypeface_fontSize);

    // A typeface the font engine could not open has no name; the default sans-serif keeps the
    // text readable instead of drawing no glyphs at all.
    if (typeface == nullptr || typeface->getName().isEmpty())
        return juce::Font();

    return juce::Font (typeface);
}
} // namespace

namespace morwendal::Fonts
{
// Defined in this order, so they are destroyed in the reverse one.
const juce::Font base   = makeBaseFont();
const juce::Font bigger = base.withPointHeight (12.0f);
const juce::Font label  = base.withPointHeight (10.0f);
const juce::Font toggle = base.withPointHeight (13.0f);
const juce::Font title  = base.withPointHeight (13.0f);
const juce::Font group  = base.withPointHeight (16.0f);
} // namespace morwendal::Fonts
