/*
 * Checks the shared look of the widgets: the embedded font file, the six theme fonts made from it,
 * and five pairs of translucent and opaque colours. The embedded bytes are first compared with the
 * font file on disk, and the family name read from them is then what each theme font must report.
 * Font tests also compare typeface pointers and font addresses, since the fonts are meant to be
 * shared objects rather than equal copies. One test draws text to show that the glyphs differ from
 * those of the default font.
 */
#include "widgets/Colours.h"
#include "widgets/Fonts.h"

#include "tests/widgets/WidgetTestSupport.h"

#include <BinaryData.h>

#include <cstring>

namespace
{
using namespace morwendal;

juce::String embeddedFamilyName()
{
    auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::EmbeddedTypeface_font,
                                                             (size_t) BinaryData::EmbeddedTypeface_fontSize);
    // An empty name reports that no typeface could be made from the data; the font test asserts
    // against it before comparing names.
    return typeface != nullptr ? typeface->getName() : juce::String();
}

TEST (EmbeddedTypeface, IsTheConfiguredFontFileByteForByteFollowedByTwoZeroBytes)
{
    juce::MemoryBlock file;
    ASSERT_TRUE (juce::File (TESSARINE_TYPEFACE_FILE).loadFileAsData (file));

    // Must hold before the comparison below, which reads as many bytes from the embedded data as
    // the file has.
    ASSERT_EQ ((size_t) BinaryData::EmbeddedTypeface_fontSize, file.getSize());
    EXPECT_EQ (std::memcmp (BinaryData::EmbeddedTypeface_font, file.getData(), file.getSize()), 0);

    // The generator's two trailing zero bytes lie beyond the count handed to the typeface.
    EXPECT_EQ (BinaryData::EmbeddedTypeface_font[file.getSize()], 0);
    EXPECT_EQ (BinaryData::EmbeddedTypeface_font[file.getSize() + 1], 0);

    // OpenType files start with "OTTO" when they hold CFF outlines and with the bytes 0, 1, 0, 0
    // when they hold TrueType outlines. The second form begins with a zero, which ends a string at
    // once, so it is compared as bytes.
    const juce::String signature (BinaryData::EmbeddedTypeface_font, 4);
    EXPECT_TRUE (signature == "OTTO" || std::memcmp (BinaryData::EmbeddedTypeface_font, "\0\1\0\0", 4) == 0) << signature;
}

struct FontCase
{
    const char* name;
    ThemeFont font;
    ThemeFont::Size size;
    // The base font has the framework's height for a font made from a typeface; the others are
    // given a point height.
    float (juce::Font::*height)() const;
    // In the unit of the height function chosen above: 14 for the base font is its getHeight
    // value, while 10 for the label font is in points.
    float expectedHeight;
};

class ThemeFonts : public ::testing::TestWithParam<FontCase> {};

TEST_P (ThemeFonts, UseTheEmbeddedTypefaceAtTheirFixedHeight)
{
    // Has to refer to the shared font itself. If the conversion from ThemeFont gave a copy, the
    // address check below would fail.
    const juce::Font& font = GetParam().font;
    const auto family = embeddedFamilyName();

    ASSERT_TRUE (family.isNotEmpty());
    EXPECT_EQ (font.getTypefaceName(), family);
    // The one typeface made from the embedded data, not one looked up again by name.
    EXPECT_EQ (font.getTypefacePtr().get(), Fonts::base->getTypefacePtr().get());
    // Made once for the module: every use of the size, wherever it is named, reads that font.
    EXPECT_EQ (&font, &ThemeFont (GetParam().size).get());
    EXPECT_EQ (font.getTypefacePtr()->getName(), family);
    EXPECT_NEAR ((font.*GetParam().height)(), GetParam().expectedHeight, 1.0e-4f);
    EXPECT_FLOAT_EQ (font.getHorizontalScale(), 1.0f);
}

// Short names for the two member functions, so that the table below can say which unit each row is
// measured in.
constexpr auto height = &juce::Font::getHeight;
constexpr auto pointHeight = &juce::Font::getHeightInPoints;

INSTANTIATE_TEST_SUITE_P (AllSix, ThemeFonts,
                          ::testing::Values (FontCase { "base", Fonts::base, ThemeFont::Size::base, height, 14.0f },
                                             FontCase { "bigger", Fonts::bigger, ThemeFont::Size::bigger, pointHeight, 12.0f },
                                             FontCase { "label", Fonts::label, ThemeFont::Size::label, pointHeight, 10.0f },
                                             FontCase { "toggle", Fonts::toggle, ThemeFont::Size::toggle, pointHeight, 13.0f },
                                             FontCase { "title", Fonts::title, ThemeFont::Size::title, pointHeight, 13.0f },
                                             FontCase { "group", Fonts::group, ThemeFont::Size::group, pointHeight, 16.0f }),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST (ThemeFonts, PointHeightsAreConvertedWithTheTypefacesMetrics)
{
    // Not taken as pixel heights.
    EXPECT_GT (Fonts::title->getHeight(), 0.0f);
    // Both heights go through the same conversion, so its factor cancels out and 13 points over 10
    // points leaves 1.3.
    EXPECT_NEAR (Fonts::title->getHeight() / Fonts::label->getHeight(), 1.3f, 1.0e-4f);
}

TEST (ThemeFonts, DrawGlyphsOfTheirOwnRatherThanTheSystemDefault)
{
    const auto drawWith = [] (const juce::Font& font)
    {
        // The last argument clears the image to transparent, so that any visible pixel comes from
        // the text.
        juce::Image image (juce::Image::ARGB, 200, 40, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawText ("Tessarine Reverb", 0, 0, 200, 40, juce::Justification::centredLeft, false);
        return image;
    };

    const auto embedded = drawWith (Fonts::title);
    // Takes the title font's converted height, so the two drawings differ by typeface and not by
    // size.
    const auto fallback = drawWith (juce::Font (Fonts::title->getHeight()));

    // Rules out a blank drawing, which would also differ from the fallback in the count below.
    EXPECT_GT (tessarine::test::countVisiblePixels (embedded), 100);
    EXPECT_NE (Fonts::title->getStringWidthFloat ("Tessarine Reverb"),
               juce::Font (Fonts::title->getHeight()).getStringWidthFloat ("Tessarine Reverb"));
    EXPECT_NE (tessarine::test::countVisiblePixels (embedded), tessarine::test::countVisiblePixels (fallback));
}

struct TranslucentPair
{
    const char* name;
    // References to the theme's own colours, so the table holds no copies of them.
    const juce::Colour& translucent;
    const juce::Colour& opaque;
};

class ThemeColours : public ::testing::TestWithParam<TranslucentPair> {};

TEST_P (ThemeColours, TranslucentColourDiffersFromItsPartnerOnlyInAlpha)
{
    const auto& pair = GetParam();
    EXPECT_EQ (pair.opaque.getAlpha(), 0xff);
    EXPECT_EQ (pair.translucent.getAlpha(), 0x20);
    // Making the translucent colour opaque must give exactly its partner, which proves that red,
    // green and blue agree. The cast picks the overload that takes 0 to 255 rather than the one
    // that takes a float.
    EXPECT_EQ (pair.translucent.withAlpha ((juce::uint8) 0xff), pair.opaque);
}

INSTANTIATE_TEST_SUITE_P (FivePairs, ThemeColours,
                          ::testing::Values (TranslucentPair { "red", Colours::darkRed, Colours::red },
                                             TranslucentPair { "orange", Colours::darkOrange, Colours::orange },
                                             TranslucentPair { "yellow", Colours::darkYellow, Colours::yellow },
                                             TranslucentPair { "green", Colours::darkGreen, Colours::green },
                                             TranslucentPair { "blue", Colours::darkBlue, Colours::blue }),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

} // namespace
