/*
 * Tests the knob by sending it mouse events and reading three results: the parameter's value, the
 * notifications that a ParameterRecorder counts, and the rendered picture. The Knob fixture makes
 * 60-pixel knobs with a blue body and a red pointer, so that the pointer dot can be found by its
 * red channel, and expectedDotCentre says where it should stand. The expected values of ordinary
 * drags rest on a rate of 0.003 of the normalised range per pixel.
 */
#include "widgets/Morwendal_Knob.h"

#include "engine/ParameterIds.h"
#include "widgets/ColourIds.h"
#include "widgets/Colours.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <cmath>

namespace
{
using namespace morwendal;
using tessarine::test::mouseEventAt;
using tessarine::test::ParameterRecorder;

constexpr int knobSize = 60;
const juce::Colour body (0xff0000ffu);
const juce::Colour pointer (0xffff0000u);

// Works with the two test colours only: the body has no red at all. The default white body would
// count as pointer, which is why the test of the default colours reads single pixels instead.
bool isPointerPixel (juce::Colour c) { return c.getRed() > 0x80; }

// The pointer dot's centre for a normalised value: the unrotated dot (16, h - 24, 8, 8) turned
// clockwise by value * 4.7 radians about the knob's centre.
juce::Point<float> expectedDotCentre (float value, float w = knobSize, float h = knobSize)
{
    // (20, h - 20) is the centre of the unrotated box. On a 60-pixel knob the value 0.5 turns it
    // by 2.35 radians, from (20, 40) to about (29.9, 15.9), almost straight above the centre.
    return juce::Point<float> (20.0f, h - 20.0f).transformedBy (juce::AffineTransform::rotation (value * 4.7f, w / 2, h / 2));
}

class Knob : public tessarine::test::ProcessorFixture
{
protected:
    std::unique_ptr<Morwendal_Knob> makeKnob (const juce::String& id)
    {
        auto knob = std::make_unique<Morwendal_Knob> (state(), id);
        knob->setBounds (0, 0, knobSize, knobSize);
        knob->setColour (ColourIds::knobBodyColourId, body);
        knob->setColour (ColourIds::knobPointerColourId, pointer);
        return knob;
    }

    // Goes through the setter that notifies listeners, so the knob hears of the change as it would
    // of a host's automation.
    void setNormalised (const juce::String& id, float value) { parameter (id).setValueNotifyingHost (value); }

    // Mouse-down at y = 30, then `steps` drag events moving up by `pixelsPerStep` each.
    static void pressAndDrag (Morwendal_Knob& knob, float pixelsUp, int steps, juce::ModifierKeys mods = {})
    {
        const auto buttons = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
        // Rows count downwards, so moving up lowers y and a negative pixelsUp drags down. The
        // button stays held afterwards: the caller may send more drags from the last position and
        // has to call release to end the gesture.
        auto y = 30.0f;
        knob.mouseDown (mouseEventAt (knob, { 30.0f, y }, buttons));

        for (int i = 0; i < steps; ++i)
        {
            y -= pixelsUp / (float) steps;
            knob.mouseDrag (mouseEventAt (knob, { 30.0f, y }, buttons));
        }
    }

    static void release (Morwendal_Knob& knob) { knob.mouseUp (mouseEventAt (knob, { 30.0f, 0.0f }, {})); }

    // Renders afresh on each call, so the result is the dot's place at that moment.
    static juce::Point<float> dotCentre (Morwendal_Knob& knob)
    {
        return tessarine::test::centreOfPixels (tessarine::test::renderComponent (knob), isPointerPixel);
    }
};

// expectedRise is the normalised change for 100 pixels. Start and rise together must stay below 1,
// since a value stopped at the end would hide the rate: OutlineOnly goes from 0.1 to 0.9.
struct DragCase
{
    const char* name;
    bool shift;
    bool outlineOnly;
    float startNormalised;
    float expectedRise;
};

class KnobDrag : public Knob, public ::testing::WithParamInterface<DragCase> {};

TEST_P (KnobDrag, HundredPixelsUpRaiseTheValueByTheRateInOneGesture)
{
    const auto& c = GetParam();
    auto knob = makeKnob (kParameter_Size);
    knob->outlineOnly = c.outlineOnly;
    setNormalised (kParameter_Size, c.startNormalised);
    // Made after the start value is set, so it counts only what the drag causes.
    ParameterRecorder host (parameter (kParameter_Size));

    pressAndDrag (*knob, 100.0f, 8, c.shift ? juce::ModifierKeys::shiftModifier : 0);

    EXPECT_NEAR (parameter (kParameter_Size).getValue(), c.startNormalised + c.expectedRise, 1.0e-4f);
    // Eight drag events must share one gesture, which stays open until the mouse button is
    // released.
    EXPECT_EQ (host.gestureBegins, 1);
    EXPECT_EQ (host.gestureEnds, 0);
    EXPECT_GE (host.valueChanges, 1);

    release (*knob);
    EXPECT_EQ (host.gestureEnds, 1);
}

// Per pixel the rates are 0.003 normally, 0.0003 with shift and 0.008 with outlineOnly. The last
// case sets both and expects the shift rate.
INSTANTIATE_TEST_SUITE_P (Rates, KnobDrag,
                          ::testing::Values (DragCase { "Normal", false, false, 0.3f, 0.3f },
                                             DragCase { "Shift", true, false, 0.3f, 0.03f },
                                             DragCase { "OutlineOnly", false, true, 0.1f, 0.8f },
                                             DragCase { "ShiftWinsOverOutlineOnly", true, true, 0.1f, 0.03f }),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST_F (Knob, DraggingPastEitherEndTurnsBackAtTheFirstMovement)
{
    auto knob = makeKnob (kParameter_Size);
    setNormalised (kParameter_Size, 0.9f);

    pressAndDrag (*knob, 300.0f, 3);           // far past the top
    EXPECT_FLOAT_EQ (parameter (kParameter_Size).getValue(), 1.0f);
    // Ten pixels back from the end give 1 - 10 * 0.003 = 0.97. If the overshoot were remembered,
    // the value would still stand at 1.
    knob->mouseDrag (mouseEventAt (*knob, { 30.0f, 30.0f - 300.0f + 10.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_NEAR (parameter (kParameter_Size).getValue(), 0.97f, 1.0e-4f);
    release (*knob);

    setNormalised (kParameter_Size, 0.1f);
    pressAndDrag (*knob, -400.0f, 2);          // far past the bottom
    EXPECT_FLOAT_EQ (parameter (kParameter_Size).getValue(), 0.0f);
    // The same at the bottom: 20 pixels up from 0 give 0.06.
    knob->mouseDrag (mouseEventAt (*knob, { 30.0f, 30.0f + 400.0f - 20.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_NEAR (parameter (kParameter_Size).getValue(), 0.06f, 1.0e-4f);
    release (*knob);
}

TEST_F (Knob, ChangesDeliveredDuringADragReplaceTheDraggedValue)
{
    auto knob = makeKnob (kParameter_Size);
    setNormalised (kParameter_Size, 0.3f);

    pressAndDrag (*knob, 10.0f, 1);
    EXPECT_NEAR (parameter (kParameter_Size).getValue(), 0.33f, 1.0e-4f);

    setNormalised (kParameter_Size, 0.8f); // automation arriving on the message thread mid-drag
    // The first drag ended at y = 20, so this is 10 pixels more, added to the new value: 0.8 +
    // 0.03. A knob that counted from its mouse-down would fall back to 0.3 + 0.06 = 0.36.
    knob->mouseDrag (mouseEventAt (*knob, { 30.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_NEAR (parameter (kParameter_Size).getValue(), 0.83f, 1.0e-4f);
    release (*knob);
}

// The knob shows a value that went through the parameter's curve and back; a drag that does
// not move up or down hands that value back, and it must count as no change. On the squared
// Frequency curve some values come back one float step off.
TEST_F (Knob, SidewaysDragSendsTheHostNoChangeAtAnyFrequency)
{
    auto knob = makeKnob (kParameter_Frequency);
    constexpr int gridSteps = 20000;
    int valuesChanged = 0;
    int gesturesNotOpenedAndClosedOnce = 0;
    float firstChanged = -1.0f;

    for (int i = 0; i <= gridSteps; ++i)
    {
        const auto position = (float) i / (float) gridSteps;
        setNormalised (kParameter_Frequency, position);
        // The baseline is read back and not taken from position, because the parameter may hold a
        // slightly different value from the one it was given.
        const auto before = parameter (kParameter_Frequency).getValue();
        // A new recorder for each position starts from zero and misses the setNormalised above,
        // which is not the knob's doing.
        ParameterRecorder host (parameter (kParameter_Frequency));

        knob->mouseDown (mouseEventAt (*knob, { 30.0f, 30.0f }));
        for (auto x : { 35.0f, 45.0f, 10.0f })
            knob->mouseDrag (mouseEventAt (*knob, { x, 30.0f }));
        release (*knob);

        // Failures are counted and reported once after the loop; an expectation here could print
        // thousands of messages.
        if (host.gestureBegins != 1 || host.gestureEnds != 1)
            ++gesturesNotOpenedAndClosedOnce;
        if (host.valueChanges != 0 || parameter (kParameter_Frequency).getValue() != before)
        {
            // firstChanged starts at -1, which no position can be, so only the first failure is
            // stored.
            ++valuesChanged;
            if (firstChanged < 0.0f)
                firstChanged = position;
        }
    }

    EXPECT_EQ (gesturesNotOpenedAndClosedOnce, 0) << "every press is one gesture for the host";
    EXPECT_EQ (valuesChanged, 0) << "of " << gridSteps + 1 << " positions, the first at " << firstChanged;
}

struct ResetCase
{
    const char* name;
    int clicks;
    bool alt;
};

class KnobReset : public Knob, public ::testing::WithParamInterface<ResetCase> {};

TEST_P (KnobReset, ResetsInsideTheGestureAndFreezesDragsUntilRelease)
{
    auto knob = makeKnob (kParameter_Decay);
    setNormalised (kParameter_Decay, 0.2f);
    ParameterRecorder host (parameter (kParameter_Decay));

    const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                          | (GetParam().alt ? juce::ModifierKeys::altModifier : 0));
    knob->mouseDown (mouseEventAt (*knob, { 30.0f, 30.0f }, mods, GetParam().clicks));

    // The reset comes with the mouse-down, before any release. The real value 80 is 0.8
    // normalised, which is where the dot is expected below.
    EXPECT_FLOAT_EQ (realValue (kParameter_Decay), 80.0f);
    EXPECT_EQ (host.gestureBegins, 1);
    EXPECT_EQ (host.valueChanges, 1);
    EXPECT_NEAR (dotCentre (*knob).getDistanceFrom (expectedDotCentre (0.8f)), 0.0f, 0.5f);

    // With the button still held, movement both up and down must change nothing; otherwise a
    // slight slip of the hand would spoil the reset.
    for (auto y : { 10.0f, -50.0f, 90.0f })
        knob->mouseDrag (mouseEventAt (*knob, { 30.0f, y }, mods, GetParam().clicks));

    EXPECT_FLOAT_EQ (realValue (kParameter_Decay), 80.0f);
    EXPECT_EQ (host.valueChanges, 1);
    release (*knob);
    EXPECT_EQ (host.gestureEnds, 1);

    // The next press drags normally again, measured from its own mouse-down.
    pressAndDrag (*knob, -20.0f, 2);
    // 20 pixels down give 0.8 - 20 * 0.003 = 0.74. Measured from the last frozen drag at y = 90,
    // the same movement would end higher than it began.
    EXPECT_NEAR (parameter (kParameter_Decay).getValue(), 0.74f, 1.0e-4f);
    release (*knob);
    EXPECT_EQ (host.gestureBegins, 2);
    EXPECT_EQ (host.gestureEnds, 2);
}

INSTANTIATE_TEST_SUITE_P (Clicks, KnobReset,
                          ::testing::Values (ResetCase { "DoubleClick", 2, false },
                                             ResetCase { "AltClick", 1, true }),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

class KnobPointer : public Knob, public ::testing::WithParamInterface<float> {};

TEST_P (KnobPointer, DotStandsAtTheValueTimesTheSweepAboutTheCentre)
{
    auto knob = makeKnob (kParameter_Size);
    setNormalised (kParameter_Size, GetParam());

    EXPECT_LT (dotCentre (*knob).getDistanceFrom (expectedDotCentre (GetParam())), 0.3f)
        << dotCentre (*knob).toString() << " expected " << expectedDotCentre (GetParam()).toString();
}

INSTANTIATE_TEST_SUITE_P (Values, KnobPointer, ::testing::Values (0.0f, 0.5f, 1.0f));

TEST_F (Knob, AtZeroTheDotIsTheUnrotatedBoxAndAtOneItStopsShortOfTheMirrorOfItsStart)
{
    // 1.5 pi is about 0.0124 radians more than 4.7. The dot circles 113 pixels from the centre of
    // a 200-pixel knob, which makes that 1.4 pixels; at 60 pixels it would be under 0.2, lost in
    // the tolerance.
    auto knob = makeKnob (kParameter_Size);
    knob->setSize (200, 200); // large enough to tell 4.7 radians from 1.5 pi
    setNormalised (kParameter_Size, 0.0f);
    EXPECT_LT (dotCentre (*knob).getDistanceFrom ({ 20.0f, 180.0f }), 0.3f); // lower left, unrotated

    setNormalised (kParameter_Size, 1.0f);
    const auto end = dotCentre (*knob);
    EXPECT_LT (end.getDistanceFrom (expectedDotCentre (1.0f, 200.0f, 200.0f)), 0.3f);
    // (180, 180) mirrors the start and is where a turn of exactly 1.5 pi would end.
    EXPECT_GT (end.getDistanceFrom ({ 180.0f, 180.0f }), 1.0f);
}

TEST_F (Knob, NewKnobShowsTheCurrentValueAndFollowsHostChanges)
{
    // Set before the knob exists, so the knob has to fetch the value when it is made; the second
    // change below has to reach it as a notification.
    setNormalised (kParameter_Depth, 0.75f);
    auto knob = makeKnob (kParameter_Depth);
    EXPECT_LT (dotCentre (*knob).getDistanceFrom (expectedDotCentre (0.75f)), 0.3f);

    setNormalised (kParameter_Depth, 0.25f);
    EXPECT_LT (dotCentre (*knob).getDistanceFrom (expectedDotCentre (0.25f)), 0.3f);
}

TEST_F (Knob, SteppedKnobDrawsThePointerOnTheNearestStep)
{
    // Pitch has 25 steps; 5 pixels up from 0 semitones (0.5) leaves the value between steps.
    auto stepped = makeKnob (kParameter_Pitch);
    // The control: it has the same parameter and gets the same drag, and shows that the pointer
    // moves when stepped is off.
    auto smooth = makeKnob (kParameter_Pitch);
    stepped->stepped = true;
    setNormalised (kParameter_Pitch, 0.5f);
    const auto atStep = tessarine::test::renderComponent (*stepped);

    for (auto* knob : { stepped.get(), smooth.get() })
    {
        pressAndDrag (*knob, 5.0f, 5);
        release (*knob);
    }

    // 5 pixels add 0.015. 25 steps have 24 gaps, so the next step starts to win at 0.5 + 1/48,
    // about 0.521, and 0.515 still rounds back to 0 semitones.
    EXPECT_FLOAT_EQ (realValue (kParameter_Pitch), 0.0f); // the parameter did not move
    const auto steppedImage = tessarine::test::renderComponent (*stepped);
    EXPECT_TRUE (tessarine::test::sameImage (steppedImage, atStep));
    EXPECT_FALSE (tessarine::test::sameImage (tessarine::test::renderComponent (*smooth), atStep));
    EXPECT_LT (dotCentre (*stepped).getDistanceFrom (expectedDotCentre (0.5f)), 0.3f);
    // The smooth knob shows its own unrounded 0.515, although the parameter is still at 0.5.
    EXPECT_LT (dotCentre (*smooth).getDistanceFrom (expectedDotCentre (0.515f)), 0.3f);

    // Small movements add up until the next step is reached: 5 more pixels pass 0.5 + 1/48.
    pressAndDrag (*stepped, 5.0f, 5);
    release (*stepped);
    // The stepped knob kept its 0.515 across the release. Another 0.015 makes 0.53, past 0.521, so
    // the parameter goes from step 12 to step 13 of 24, one semitone up.
    EXPECT_FLOAT_EQ (realValue (kParameter_Pitch), 1.0f);
    EXPECT_LT (dotCentre (*stepped).getDistanceFrom (expectedDotCentre (13.0f / 24.0f)), 0.3f);
}

TEST_F (Knob, OutlineOnlyDrawsJustTheRing)
{
    auto knob = makeKnob (kParameter_Size);
    // The other two options are switched on as well, to show that outlineOnly overrides them.
    knob->outlineOnly = true;
    knob->showCentreTick = true;
    knob->stepped = true;

    const auto image = tessarine::test::renderComponent (*knob);
    const juce::Point<float> centre (knobSize / 2.0f, knobSize / 2.0f);
    const auto radius = (knobSize - 14) / 2.0f;

    EXPECT_EQ (tessarine::test::countPixels (image, isPointerPixel), 0);
    // Without this an empty picture would pass, as the loop below checks visible pixels only.
    EXPECT_GT (tessarine::test::countVisiblePixels (image), 200);

    for (int y = 0; y < knobSize; ++y)
        for (int x = 0; x < knobSize; ++x)
        {
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                // The ring's radius is (60 - 14) / 2 = 23. Anything drawn inside, such as a body
                // or a tick, would lie too far from it.
                EXPECT_NEAR (centre.getDistanceFrom ({ x + 0.5f, y + 0.5f }), radius, 2.0f) << x << "," << y;
            }
        }
}

TEST_F (Knob, DrawsTicksWhereTheOptionsSay)
{
    auto knob = makeKnob (kParameter_Size);
    const auto lit = [] (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha() > 0x80; };

    auto image = tessarine::test::renderComponent (*knob);
    // Either of two diagonal neighbours will do for each tick, so the check does not hang on how
    // the line's edges are smoothed.
    EXPECT_TRUE (lit (image, 9, knobSize - 13) || lit (image, 10, knobSize - 12));               // start tick
    EXPECT_TRUE (lit (image, knobSize - 11, knobSize - 13) || lit (image, knobSize - 10, knobSize - 12)); // end tick
    EXPECT_FALSE (lit (image, knobSize / 2, 2));                                                     // no centre tick

    knob->showCentreTick = true;
    image = tessarine::test::renderComponent (*knob);
    EXPECT_TRUE (lit (image, knobSize / 2 - 1, 1) || lit (image, knobSize / 2, 2));
}

TEST_F (Knob, OwnerlessColoursAreTheWhiteBodyAndTheGreyPointer)
{
    // Made without makeKnob, which would set the test colours.
    Morwendal_Knob knob (state(), kParameter_Size);
    knob.setBounds (0, 0, knobSize, knobSize);
    setNormalised (kParameter_Size, 0.0f);
    const auto image = tessarine::test::renderComponent (knob);

    EXPECT_EQ (image.getPixelAt (knobSize / 2, knobSize / 2), Colours::white);
    // At value 0 the dot is not turned, so its centre is at (20, 40).
    EXPECT_EQ (image.getPixelAt (20, knobSize - 20), Colours::grey);
}

TEST_F (Knob, UnknownParameterMovesOnlyLocally)
{
    auto knob = makeKnob ("NoSuchParameter");
    // One recorder for every parameter of the processor, so that a change sent to a wrong one is
    // noticed too.
    std::vector<std::unique_ptr<ParameterRecorder>> host;
    for (auto* p : processor.getParameters())
        host.push_back (std::make_unique<ParameterRecorder> (*dynamic_cast<juce::RangedAudioParameter*> (p)));

    EXPECT_LT (dotCentre (*knob).getDistanceFrom (expectedDotCentre (0.0f)), 0.3f);
    pressAndDrag (*knob, 100.0f, 4);
    release (*knob);
    knob->mouseDown (mouseEventAt (*knob, { 30.0f, 30.0f }, juce::ModifierKeys::leftButtonModifier, 2));
    release (*knob);

    // 100 pixels moved the dot from 0 to 0.3. The double-click after that leaves it there, as an
    // unknown parameter offers no default to return to.
    EXPECT_LT (dotCentre (*knob).getDistanceFrom (expectedDotCentre (0.3f)), 0.3f);
    for (auto& recorder : host)
        EXPECT_EQ (recorder->valueChanges + recorder->gestureBegins + recorder->gestureEnds, 0);
}
} // namespace
