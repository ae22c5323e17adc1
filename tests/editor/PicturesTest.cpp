/*
 * Renders the bar row and the cube off screen and probes single pixels where geometry recomputed
 * here puts a line or a gap. The table-driven tests set the parameters first, then build the
 * picture and render it; the last test keeps one canvas alive and changes parameters under it.
 * Points on a line must be stroked and points a few pixels away must be clear, so a shifted shape
 * fails. The pictures are locals and are gone before the fixture releases the processor whose
 * state they were given.
 */
#include "tests/editor/EditorTestSupport.h"

#include "editor/Morwendal_Canvas.h"
#include "editor/Morwendal_Waveform.h"
#include "engine/ParameterIds.h"
#include "widgets/ColourIds.h"
#include "widgets/Colours.h"

#include <cmath>

namespace
{
using namespace tessarine::test;
namespace mw = morwendal;

// Alpha runs from 0 to 255. Values from 30 to 60 count as neither stroked nor clear, so a faintly
// covered pixel fails whichever check is made. Outside the image nothing is stroked and everything
// is clear.
bool stroked (const juce::Image& image, float x, float y)
{
    // Rounding down rather than towards zero matters left of or above the image: -0.5 becomes -1,
    // which is outside, and not pixel 0.
    const auto xi = static_cast<int> (std::floor (x));
    const auto yi = static_cast<int> (std::floor (y));
    return image.getBounds().contains (xi, yi) && image.getPixelAt (xi, yi).getAlpha() > 60;
}

bool clear (const juce::Image& image, float x, float y)
{
    const auto xi = static_cast<int> (std::floor (x));
    const auto yi = static_cast<int> (std::floor (y));
    return ! image.getBounds().contains (xi, yi) || image.getPixelAt (xi, yi).getAlpha() < 30;
}

// The pixel's colour, whatever its coverage, is the expected one.
bool drawnIn (const juce::Image& image, float x, float y, juce::Colour expected)
{
    // Alpha is left out of the comparison. At partial coverage the colour is recovered from
    // premultiplied values and loses low bits, which the tolerance of 3 per channel absorbs.
    const auto actual = image.getPixelAt (static_cast<int> (std::floor (x)), static_cast<int> (std::floor (y)));
    const auto near = [] (juce::uint8 a, juce::uint8 b) { return std::abs (int (a) - int (b)) <= 3; };
    return near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
        && near (actual.getBlue(), expected.getBlue());
}

// Real parameter values as the user sees them, not 0 to 1: the formulas below take size and decay
// as 0 to 100 and pitch as -12 to 12.
struct Setting
{
    float size;
    float decay;
    float pitch;
};

class Pictures : public EditorFixture,
                 public ::testing::WithParamInterface<Setting>
{
protected:
    void apply (const Setting& setting)
    {
        setRealValue (mw::kParameter_Size, setting.size);
        setRealValue (mw::kParameter_Decay, setting.decay);
        setRealValue (mw::kParameter_Pitch, setting.pitch);
    }
};

// The row of bars, from the picture's shape: bar j (0..45) is centred at x = (j - 0.25) f + 2.5
// with f = W / 45, is 72 |sin|^p + 5 high with the envelope's k half-waves across the row, and
// is centred vertically on H / 2 + 0.5 + (j / 22.5 - 1) tilt.
TEST_P (Pictures, BarsStandWhereTheEnvelopePutsThem)
{
    const auto& setting = GetParam();
    apply (setting);
    mw::Morwendal_Canvas canvas (processor->getValueTreeState(), mw::kParameter_Size, mw::kParameter_Decay, mw::kParameter_Pitch);
    canvas.setBounds (0, 0, 454, 164);
    canvas.setColour (mw::ColourIds::pictureColourId, mw::Colours::blue);
    const auto image = renderComponent (canvas);

    const double size = setting.size / 100.0, decay = setting.decay / 100.0, pitch = (setting.pitch + 12.0) / 24.0;
    // For size 30, decay 80 and pitch 12 this gives k = 2.9, p = 2.8 and tilt = -42. The centre
    // line then climbs from y = 124.5 at j = 0 to y = 40.5 at j = 45, as y grows downwards.
    const double k = 3.0 * size + 2.0, p = (1.0 - decay) * 9.0 + 1.0, tilt = (1.0 - 2.0 * pitch) * 42.0;
    const double f = 454.0 / 45.0;
    const double pi = 3.14159265358979323846;

    // The end bars are left out because they sit on the image's edges: bar 0 is centred at x =
    // -0.02 and bar 45 at about 453.98 of 454.
    for (int j = 1; j <= 44; ++j)
    {
        SCOPED_TRACE (j);
        // The added quarter turn puts a peak at the middle of the row, j = 22.5. The absolute
        // value comes before the power because a negative base with a fractional exponent such as
        // 2.8 gives NaN.
        const auto envelope = std::pow (std::abs (std::sin ((j - 22.5) * k * pi / 45.0 + pi / 2.0)), p);
        const auto height = 72.0 * envelope + 5.0;
        const auto centreX = static_cast<float> ((j - 0.25) * f + 2.5);
        const auto centreY = 164.0 / 2.0 + 0.5 + (j / 22.5 - 1.0) * tilt;
        const auto top = static_cast<float> (centreY - height / 2.0);
        const auto bottom = static_cast<float> (centreY + height / 2.0);

        EXPECT_TRUE (stroked (image, centreX, top)) << "top of the bar";
        EXPECT_TRUE (stroked (image, centreX, bottom)) << "bottom of the bar";
        EXPECT_TRUE (drawnIn (image, centreX, top, mw::Colours::blue));
        EXPECT_TRUE (clear (image, centreX, top - 3.0f)) << "above the bar";
        EXPECT_TRUE (clear (image, centreX, bottom + 3.0f)) << "below the bar";
        // Heights run from 5 to 77. In a low bar the top and bottom strokes lie close to the
        // centre, so the hollow is checked only in taller ones.
        if (height > 12.0)
        {
            EXPECT_TRUE (clear (image, centreX, static_cast<float> (centreY))) << "bars are outlines";
        }

        // The gap between this bar and the next stays empty.
        EXPECT_TRUE (clear (image, static_cast<float> ((j + 0.25) * f + 2.5), static_cast<float> (centreY)));
    }
}

// The cube: squares of side s = 5 c with c = 0.0225 Size + 2, offset by c to the lower left and
// the upper right of the centre (W / 2, H / 2) with integer halves.
TEST_P (Pictures, CubeSquaresFollowTheSize)
{
    const auto& setting = GetParam();
    apply (setting);

    // Both widths expect the same centre, x = 33, because 67 / 2 is 33 in integers; halving as a
    // float would shift the cube by half a pixel.
    for (const int width : { 66, 67 })
    {
        SCOPED_TRACE (width);
        mw::Morwendal_Waveform cube (processor->getValueTreeState(), mw::kParameter_Size);
        cube.setBounds (0, 0, width, 66);
        const auto image = renderComponent (cube);

        // Size 30 gives c = 2.675 and s = 13.375, so the front square starts at (23.64, 28.99) and
        // the back one at (28.99, 23.64).
        const auto c = 0.0225f * setting.size + 2.0f;
        const auto s = 5.0f * c;
        const auto x0 = 33.0f - 0.5f * s, y0 = 33.0f - 0.5f * s;
        const auto frontLeft = x0 - c, frontTop = y0 + c;
        const auto backLeft = x0 + c, backTop = y0 - c;

        // The four edges probed are the outermost ones of the pair, so a point 2.5 pixels further
        // out lies beyond both squares.
        EXPECT_TRUE (stroked (image, frontLeft, frontTop + s / 2.0f)) << "left edge of the front square";
        EXPECT_TRUE (clear (image, frontLeft - 2.5f, frontTop + s / 2.0f));
        EXPECT_TRUE (stroked (image, frontLeft + s / 2.0f, frontTop + s)) << "bottom edge of the front square";
        EXPECT_TRUE (clear (image, frontLeft + s / 2.0f, frontTop + s + 2.5f));
        EXPECT_TRUE (stroked (image, backLeft + s / 2.0f, backTop)) << "top edge of the back square";
        EXPECT_TRUE (clear (image, backLeft + s / 2.0f, backTop - 2.5f));
        EXPECT_TRUE (stroked (image, backLeft + s, backTop + s / 2.0f)) << "right edge of the back square";
        EXPECT_TRUE (clear (image, backLeft + s + 2.5f, backTop + s / 2.0f));
        // This point is (x0, y0), halfway along the line between the two top-left corners.
        EXPECT_TRUE (stroked (image, frontLeft + c, frontTop - c)) << "joining line from the top-left corners";
        EXPECT_TRUE (clear (image, 33.0f, 33.0f)) << "the centre lies inside both squares, on no line";
        EXPECT_TRUE (drawnIn (image, frontLeft, frontTop + s / 2.0f, mw::Colours::grey)) << "a picture left uncoloured strokes in grey";
    }
}

// The last row falls between the extremes: k = 3.5, p = 5.5 and tilt = -24.5.
INSTANTIATE_TEST_SUITE_P (Settings, Pictures, ::testing::Values (
    Setting { 30.0f, 80.0f, 12.0f },   // the defaults: the row rises to the right
    Setting { 0.0f, 100.0f, 0.0f },    // two plain humps, no tilt
    Setting { 100.0f, 0.0f, -12.0f },  // five sharp peaks, falling to the right
    Setting { 50.0f, 50.0f, 7.0f }));

using PicturesFollowing = EditorFixture;

TEST_F (PicturesFollowing, OnlyTheBoundParametersChangeTheBars)
{
    mw::Morwendal_Canvas canvas (processor->getValueTreeState(), mw::kParameter_Size, mw::kParameter_Decay, mw::kParameter_Pitch);
    canvas.setBounds (0, 0, 454, 164);
    const auto before = renderComponent (canvas);

    for (const auto* id : { &mw::kParameter_Brightness, &mw::kParameter_Depth, &mw::kParameter_Return })
        setRealValue (*id, 5.0f);
    EXPECT_TRUE (sameImage (renderComponent (canvas), before));

    for (const auto* id : { &mw::kParameter_Size, &mw::kParameter_Decay, &mw::kParameter_Pitch })
    {
        // Rendered anew on each pass, so that each parameter has to change the picture by itself
        // and not through the one set before it.
        const auto previous = renderComponent (canvas);
        setRealValue (*id, 3.0f);
        EXPECT_FALSE (sameImage (renderComponent (canvas), previous)) << *id;
    }
}
} // namespace
