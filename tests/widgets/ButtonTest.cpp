/*
 * Tests the shape and text buttons by rendering them into images and reading the pixels, and by
 * feeding them mouse events. The icon tests compare the strokes with the polylines in shapeCases
 * in both directions: no ink far from the lines, and strong ink at their corners and midpoints.
 * ClickCounter counts clicks for the tests that press a button, either by calling the component
 * directly or, in OnScreenButton, through the peer of a desktop window.
 */
#include "widgets/Morwendal_ShapeButton.h"
#include "widgets/Morwendal_TextButton.h"

#include "widgets/ColourIds.h"
#include "widgets/Colours.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <cmath>
#include <vector>

namespace
{
using namespace morwendal;
using tessarine::test::countVisiblePixels;
using tessarine::test::mouseEventAt;
using tessarine::test::renderComponent;

using Polyline = std::vector<juce::Point<float>>;

float distanceToPolylines (juce::Point<float> p, const std::vector<Polyline>& lines)
{
    // Stays at the largest float when there is no segment at all, so that any visible pixel then
    // fails the caller's upper limit.
    auto best = std::numeric_limits<float>::max();

    // The inner loop compares i + 1 with the size because size() - 1 would wrap round for an empty
    // line.
    for (const auto& line : lines)
        for (size_t i = 0; i + 1 < line.size(); ++i)
        {
            juce::Point<float> nearest;
            best = std::min (best, juce::Line<float> (line[i], line[i + 1]).getDistanceFromPoint (p, nearest));
        }

    return best;
}

// One icon to check: name becomes the test's suffix, size is the side of the square button, and
// icon holds the centre lines of the strokes in component pixels. A closed outline repeats its
// first point, as Box does.
struct ShapeCase
{
    const char* name;
    int shape;
    int size;
    std::vector<Polyline> icon;
};

class ShapeButtonDrawing : public ::testing::TestWithParam<ShapeCase> {};

// Every corner and every segment of the icon is stroked, and nothing lies further from the icon
// than the half-width of the 2-pixel stroke plus anti-aliasing.
TEST_P (ShapeButtonDrawing, StrokesExactlyTheIcon)
{
    const auto& c = GetParam();
    Morwendal_ShapeButton button;
    button.setBounds (0, 0, c.size, c.size);
    button.setShape (c.shape);
    const auto image = renderComponent (button);

    for (int y = 0; y < c.size; ++y)
        for (int x = 0; x < c.size; ++x)
        {
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                // Distances are taken from pixel centres, hence the added halves. In TopLeftMark20
                // pixel (8, 5) has its centre 1.5 from the line y = 7 and passes, while (8, 4) at
                // 2.5 would fail. The assertion is fatal, so a wrong icon reports one pixel and
                // not hundreds.
                ASSERT_LE (distanceToPolylines ({ x + 0.5f, y + 0.5f }, c.icon), 2.0f) << x << "," << y;
            }
        }

    const auto coverageAt = [&image] (juce::Point<float> p)
    {
        // The brightest of the four pixels that meet nearest the point.
        int best = 0;
        // A point with whole coordinates is a corner shared by four pixels: (7, 12) looks at
        // columns 6 and 7 and rows 11 and 12. A midpoint such as (7, 9.5) rounds to rows 9 and 10.
        const auto x0 = (int) std::round (p.x), y0 = (int) std::round (p.y);
        for (int y = y0 - 1; y <= y0; ++y)
            for (int x = x0 - 1; x <= x0; ++x)
                best = std::max (best, (int) image.getPixelAt (x, y).getAlpha());
        return best;
    };

    for (const auto& line : c.icon)
        for (size_t i = 0; i < line.size(); ++i)
        {
            // 0xc0 is 192 of 255, so one of the four pixels has to be about three quarters opaque.
            // Faint anti-aliasing beside a missing stroke does not reach that.
            EXPECT_GT (coverageAt (line[i]), 0xc0) << "corner " << line[i].toString();
            if (i + 1 < line.size())
            {
                EXPECT_GT (coverageAt ((line[i] + line[i + 1]) / 2.0f), 0xc0) << "segment from " << line[i].toString();
            }
        }
}

// The two marks appear at two sizes to show that their arms grow with the button while the margins
// stay: the top left corner is at (7, 7) both times, and its arms end at size - 8, which is 12 and
// then 32.
const std::vector<ShapeCase> shapeCases {
    { "TopLeftMark20", 0, 20, { { { 7, 12 }, { 7, 7 }, { 12, 7 } } } },
    { "BottomRightMark20", 1, 20, { { { 8, 13 }, { 13, 13 }, { 13, 8 } } } },
    { "TopLeftMark40", 0, 40, { { { 7, 32 }, { 7, 7 }, { 32, 7 } } } },
    { "BottomRightMark40", 1, 40, { { { 8, 33 }, { 33, 33 }, { 33, 8 } } } },
    { "ChevronLeft", 2, 20, { { { 12, 6 }, { 8, 10 }, { 12, 14 } } } },
    { "ChevronRight", 3, 20, { { { 8, 6 }, { 12, 10 }, { 8, 14 } } } },
    { "PlusLeftOfCentre", 4, 20, { { { 8, 6 }, { 8, 14 } }, { { 4, 10 }, { 12, 10 } } } },
    { "Box", 5, 20, { { { 5, 6 }, { 15, 6 }, { 15, 14 }, { 5, 14 }, { 5, 6 } } } },
};

// GoogleTest needs these names to be unique within the suite and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P (Shapes, ShapeButtonDrawing, ::testing::ValuesIn (shapeCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

struct ClickCounter : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};

class ShapeButtonUnknownShape : public ::testing::TestWithParam<int> {};

TEST_P (ShapeButtonUnknownShape, DrawsNothingButStillClicksOnMouseDown)
{
    Morwendal_ShapeButton button;
    button.setBounds (0, 0, 20, 20);
    button.setVisible (true);
    button.setShape (GetParam());
    ClickCounter counter;
    button.addListener (&counter);

    // An icon left over from a default shape would show up here, as setShape has already run.
    EXPECT_EQ (countVisiblePixels (renderComponent (button)), 0);

    // Through the component, as the framework delivers mouse events.
    juce::Component& component = button;
    component.mouseDown (mouseEventAt (button, { 10.0f, 10.0f }));
    EXPECT_EQ (counter.clicks, 1);
    component.mouseUp (mouseEventAt (button, { 10.0f, 10.0f }, {}));
    EXPECT_EQ (counter.clicks, 1);
    // The counter is declared after the button and destroyed before it, so it must be off the
    // listener list by then.
    button.removeListener (&counter);
}

// The known shapes are 0 to 5. 6 is the first number past them, and -1 catches a range check that
// tests only the upper end.
INSTANTIATE_TEST_SUITE_P (OutOfRange, ShapeButtonUnknownShape, ::testing::Values (6, 100, -1));

TEST (ButtonColours, OwnerlessButtonsDrawInTheirDefaults)
{
    // Neither button gets a colour or a parent, so what it draws is its own fallback.
    Morwendal_ShapeButton shape;
    shape.setBounds (0, 0, 40, 40);
    Morwendal_TextButton text;
    text.setBounds (0, 0, 120, 24);
    text.setText ("IIII");

    // Returns the first pixel with the highest alpha. An empty image gives the default colour,
    // which is fully transparent and fails the checks below.
    const auto brightest = [] (const juce::Image& image)
    {
        juce::Colour best;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                    best = image.getPixelAt (x, y);
        return best;
    };

    // The strokes are opaque; the glyphs' most opaque pixel carries the colour within rounding.
    EXPECT_EQ (brightest (renderComponent (shape)), juce::Colour (0xffffffffu));
    const auto glyph = brightest (renderComponent (text));
    EXPECT_GT (glyph.getAlpha(), 0xc0);
    for (auto [drawn, expected] : { std::pair { glyph.getRed(), Colours::white.getRed() },
                                    std::pair { glyph.getGreen(), Colours::white.getGreen() },
                                    std::pair { glyph.getBlue(), Colours::white.getBlue() } })
        EXPECT_NEAR (drawn, expected, 2);
    // The pressed colour is not drawn while nothing holds the button, so it is looked up instead.
    EXPECT_EQ (shape.findColour (ColourIds::buttonDownColourId), Colours::grey);
    EXPECT_EQ (text.findColour (ColourIds::buttonDownColourId), Colours::grey);
}

// Inks of the text button: where its text lands in the rendered image.
juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    // Stays empty when no pixel passes the threshold. 0x40 leaves out faint edge pixels, which
    // would widen the bounds.
    juce::Rectangle<int> bounds;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0x40)
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });

    return bounds;
}

TEST (TextButtonDrawing, CentresTextThatFitsAndEndsTextTooWideInAnEllipsis)
{
    Morwendal_TextButton button;
    button.setBounds (0, 0, 100, 20);

    button.setText ("");
    EXPECT_EQ (countVisiblePixels (renderComponent (button)), 0); // nor the button's own "Text"

    button.setText ("HH");
    const auto fitting = inkBounds (renderComponent (button));
    // The middle of a 100 by 20 button is (50, 10); the tolerance covers bounds that grow in whole
    // pixels.
    EXPECT_NEAR (fitting.toFloat().getCentreX(), 50.0f, 1.5f);
    EXPECT_NEAR (fitting.toFloat().getCentreY(), 10.0f, 1.5f);

    // Capitals only: their strokes reach the cap height, the ellipsis dots only the baseline.
    button.setText ("HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH");
    const auto image = renderComponent (button);
    const auto ink = inkBounds (image);
    EXPECT_LE (ink.getX(), 3);          // the beginning of the text is shown
    EXPECT_GE (ink.getRight(), 100 - 6);

    // The first inked row from the top. A column without ink gives the image height, which is
    // greater than any row.
    const auto columnTop = [&image] (int x)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > 0x40)
                return y;
        return image.getHeight();
    };

    // getRight() is one past the last inked column.
    const auto lastColumn = ink.getRight() - 1;
    // Rows count downwards, so a column of a dot starts within four rows of the ink's bottom,
    // whereas a capital starts at its top.
    EXPECT_GE (columnTop (lastColumn), ink.getBottom() - 4) << "the text should end in dots";
    EXPECT_LE (columnTop (ink.getX() + 1), ink.getY() + 1) << "and begin with a capital";
}

// Pressing a button for real, through a desktop window, so the framework sees a mouse button
// held down on it.
class OnScreenButton : public ::testing::Test
{
protected:
    // GTEST_SKIP in SetUp keeps the test body from running, so press never goes without a window
    // for lack of a display.
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "needs a display";
    }

    // The assertion leaves only this function, and the caller's own expectations still run after
    // it. A press must be followed by a release, which also sets the shared modifiers back to 0
    // for later tests.
    static void press (juce::Component& c, bool down)
    {
        auto* peer = c.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto mods = down ? juce::ModifierKeys::leftButtonModifier : 0;
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 10.0f, 10.0f }, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    template <typename ButtonType>
    void checkPressedColour (ButtonType& button)
    {
        const juce::Colour normal (0xff00ff00u), pressed (0xffff00ffu);
        button.setColour (ColourIds::buttonColourId, normal);
        button.setColour (ColourIds::buttonDownColourId, pressed);
        button.setBounds (100, 100, 40, 24);
        // Creates the window whose peer press sends its events to.
        button.addToDesktop (0);
        button.setVisible (true);
        ClickCounter counter;
        button.addListener (&counter);

        // Alpha is made full before the comparison, so a partly covered edge pixel still counts as
        // drawn in the colour. One such pixel is enough.
        const auto drawnIn = [&button] (juce::Colour colour)
        {
            return tessarine::test::countPixels (renderComponent (button), [colour] (juce::Colour c)
                                                 { return c.getAlpha() > 0 && c.withAlpha ((juce::uint8) 0xff) == colour; }) > 0;
        };

        EXPECT_TRUE (drawnIn (normal));
        press (button, true);
        EXPECT_TRUE (button.isMouseButtonDown());
        EXPECT_EQ (counter.clicks, 1); // fired on the way down
        EXPECT_TRUE (drawnIn (pressed));
        EXPECT_FALSE (drawnIn (normal));

        press (button, false);
        EXPECT_EQ (counter.clicks, 1); // the release adds no second click
        EXPECT_TRUE (drawnIn (normal));
        EXPECT_FALSE (drawnIn (pressed));

        // The counter ends with this function, but the button belongs to the caller and lives on.
        button.removeListener (&counter);
        button.removeFromDesktop();
    }
};

TEST_F (OnScreenButton, ShapeButtonDrawsInThePressedColourWhileHeldDown)
{
    Morwendal_ShapeButton button;
    button.setShape (1);
    checkPressedColour (button);
}

TEST_F (OnScreenButton, TextButtonDrawsInThePressedColourWhileHeldDown)
{
    Morwendal_TextButton button;
    button.setText ("Default");
    checkPressedColour (button);
}
} // namespace
