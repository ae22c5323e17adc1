/*
 * Opens the editor through the shared fixture and compares its inner window with a layout written
 * out by hand. expectedChildren lists the children from back to front with type, bounds and one
 * colour each. The later tests reach single children by their index in that same order, so adding,
 * removing or moving a child means updating their index tables too. The last two tests look at
 * rendered snapshots, to see that current values appear on opening and that bare areas keep the
 * background colour.
 */
#include "tests/editor/EditorTestSupport.h"

#include "editor/Morwendal_Canvas.h"
#include "editor/Morwendal_Waveform.h"
#include "engine/ParameterIds.h"
#include "widgets/ColourIds.h"
#include "widgets/Colours.h"
#include "widgets/Fonts.h"
#include "widgets/Morwendal_Knob.h"
#include "widgets/Morwendal_Label.h"
#include "widgets/Morwendal_ShapeButton.h"
#include "widgets/Morwendal_TextButton.h"

#include <functional>
#include <vector>

namespace
{
using namespace tessarine::test;
namespace mw = morwendal;

// One child of the inner window as the layout places it, in stacking order.
struct ExpectedChild
{
    // Used only in the failure trace, to tell which child did not match.
    juce::String what;
    std::function<bool (juce::Component&)> isRightKind;
    juce::Rectangle<int> bounds;
    // One colour id is checked per child, so buttons that look alike can cover both the normal and
    // the pressed colour between them.
    int colourId;
    juce::Colour colour;
};

template <typename Kind>
std::function<bool (juce::Component&)> kind()
{
    // The cast accepts derived classes too, which is why plain labels need the separate test
    // below.
    return [] (juce::Component& c) { return dynamic_cast<Kind*> (&c) != nullptr; };
}

// A plain label: the framework's class itself, not the value read-out derived from it.
bool isPlainLabel (juce::Component& c)
{
    return dynamic_cast<juce::Label*> (&c) != nullptr && dynamic_cast<mw::Morwendal_Label*> (&c) == nullptr;
}

struct Group
{
    const char* name;
    int x;
    int y;
    juce::Colour colour;
};

// Gives 40 entries: 9 fixed children, 10 groups of knob, name and value, and the cube picture. The
// position in the vector is the expected child index, 0 to 39.
std::vector<ExpectedChild> expectedChildren()
{
    // The first five entries are the preset bar at a width of 454: the name is 454 - 300 = 154
    // wide and the previous button starts at 454 - 111 = 343.
    std::vector<ExpectedChild> children {
        { "preset name", kind<mw::Morwendal_TextButton>(), { 150, 15, 154, 20 }, mw::ColourIds::buttonColourId, mw::Colours::white },
        { "previous", kind<mw::Morwendal_ShapeButton>(), { 343, 16, 20, 20 }, mw::ColourIds::buttonColourId, mw::Colours::white },
        { "next", kind<mw::Morwendal_ShapeButton>(), { 368, 16, 20, 20 }, mw::ColourIds::buttonDownColourId, mw::Colours::grey },
        { "load", kind<mw::Morwendal_ShapeButton>(), { 393, 16, 20, 20 }, mw::ColourIds::buttonColourId, mw::Colours::white },
        { "save", kind<mw::Morwendal_ShapeButton>(), { 420, 16, 20, 20 }, mw::ColourIds::buttonColourId, mw::Colours::white },
        { "scale down", kind<mw::Morwendal_ShapeButton>(), { 0, 0, 20, 20 }, mw::ColourIds::buttonColourId, mw::Colours::grey },
        { "scale up", kind<mw::Morwendal_ShapeButton>(), { 434, 435, 20, 20 }, mw::ColourIds::buttonDownColourId, mw::Colours::white },
        { "title", isPlainLabel, { 15, 15, 150, 20 }, juce::Label::textColourId, mw::Colours::grey },
        { "bar picture", kind<mw::Morwendal_Canvas>(), { 0, 54, 454, 164 }, mw::ColourIds::pictureColourId, mw::Colours::blue },
    };

    // Two rows of five, with columns 82 pixels apart from x = 30. The colour does not follow the
    // row: the lower one holds two yellow groups and three red.
    const Group groups[] = {
        { "Pre Delay", 30, 238, mw::Colours::blue },    { "Size", 112, 238, mw::Colours::blue },
        { "Decay", 194, 238, mw::Colours::blue },       { "Pitch", 276, 238, mw::Colours::blue },
        { "Brightness", 358, 238, mw::Colours::blue },  { "Frequency", 30, 336, mw::Colours::yellow },
        { "Depth", 112, 336, mw::Colours::yellow },     { "Input", 194, 336, mw::Colours::red },
        { "Send", 276, 336, mw::Colours::red },         { "Return", 358, 336, mw::Colours::red },
    };

    for (const auto& group : groups)
    {
        const juce::String name (group.name);
        // The three parts overlap slightly. For a knob at y = 238, which ends at 304, the name
        // starts at 299 and the value at 313, while the name runs on to 319.
        children.push_back ({ name + " knob", kind<mw::Morwendal_Knob>(), { group.x, group.y, 66, 66 }, mw::ColourIds::knobBodyColourId, group.colour });
        children.push_back ({ name + " name", isPlainLabel, { group.x, group.y + 61, 66, 20 }, juce::Label::textColourId, group.colour });
        children.push_back ({ name + " value", kind<mw::Morwendal_Label>(), { group.x, group.y + 75, 66, 20 }, juce::Label::textColourId, group.colour });

        // The picture has the same bounds as the Size knob and is added just before it, so it lies
        // behind that knob. It also moves every later index up by one: Size starts at 13, not 12.
        if (name == "Pre Delay")
            children.push_back ({ "cube picture", kind<mw::Morwendal_Waveform>(), { 112, 238, 66, 66 }, mw::ColourIds::pictureColourId, mw::Colours::blue });
    }

    return children;
}

using EditorLayout = EditorFixture;

TEST_F (EditorLayout, AFreshEditorIsTheBaseSizeWithTheInnerWindowUnscaled)
{
    auto& outer = openEditor();
    EXPECT_EQ (outer.getBounds(), juce::Rectangle<int> (0, 0, 454, 455));
    EXPECT_TRUE (outer.isVisible());
    EXPECT_FALSE (outer.isResizable());
    ASSERT_EQ (outer.getNumChildComponents(), 1);
    EXPECT_EQ (innerWindow().getBounds(), juce::Rectangle<int> (0, 0, 454, 455));
    EXPECT_TRUE (innerWindow().getTransform().isIdentity());
}

TEST_F (EditorLayout, ChildrenStandInTheirStackingOrderWithTheirBoundsAndColours)
{
    openEditor();
    auto& window = innerWindow();
    const auto expected = expectedChildren();
    // An assertion rather than an expectation, because the loop dereferences each child and a
    // missing one would be a null pointer.
    ASSERT_EQ (window.getNumChildComponents(), static_cast<int> (expected.size()));

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& want = expected[i];
        SCOPED_TRACE (want.what);
        auto& child = *window.getChildComponent (static_cast<int> (i));
        EXPECT_TRUE (want.isRightKind (child));
        EXPECT_EQ (child.getBounds(), want.bounds);
        EXPECT_TRUE (child.isVisible());
        EXPECT_EQ (child.findColour (want.colourId), want.colour);
    }
}

TEST_F (EditorLayout, TitleNamesKnobOptionsAndFontsAreSet)
{
    openEditor();
    auto& window = innerWindow();
    const auto child = [&window] (int index) { return window.getChildComponent (index); };

    // Index 7 follows the five preset bar children and the two scale buttons.
    auto* title = dynamic_cast<juce::Label*> (child (7));
    ASSERT_NE (title, nullptr);
    EXPECT_EQ (title->getText(), "Tessarine 2.1.1");
    EXPECT_EQ (title->getFont(), mw::Fonts::title);
    EXPECT_EQ (title->getJustificationType(), juce::Justification (juce::Justification::left));

    struct KnobOptions
    {
        int childIndex;
        const char* name;
        bool showCentreTick;
        bool outlineOnly;
        bool stepped;
    };
    // Knob indices rise by 3 for each group, except from 9 to 13, where the cube picture takes
    // index 12.
    const KnobOptions knobs[] = {
        { 9, "Pre Delay", true, false, false }, { 13, "Size", false, true, false },
        { 16, "Decay", false, false, false },   { 19, "Pitch", true, false, true },
        { 22, "Brightness", false, false, false }, { 25, "Frequency", false, false, false },
        { 28, "Depth", false, false, false },   { 31, "Input", false, false, false },
        { 34, "Send", false, false, false },    { 37, "Return", false, false, false },
    };

    for (const auto& options : knobs)
    {
        SCOPED_TRACE (options.name);
        auto* knob = dynamic_cast<mw::Morwendal_Knob*> (child (options.childIndex));
        // Within a group the name follows the knob and the value follows the name, so the knob's
        // index is enough to find all three.
        auto* name = dynamic_cast<juce::Label*> (child (options.childIndex + 1));
        // The base class is enough here, since only the font and justification are read.
        auto* value = dynamic_cast<juce::Label*> (child (options.childIndex + 2));
        // Stops the test before a null pointer is used, which is what a shifted index would
        // produce.
        ASSERT_TRUE (knob != nullptr && name != nullptr && value != nullptr);

        EXPECT_EQ (knob->showCentreTick, options.showCentreTick);
        EXPECT_EQ (knob->outlineOnly, options.outlineOnly);
        EXPECT_EQ (knob->stepped, options.stepped);
        EXPECT_EQ (knob->findColour (mw::ColourIds::knobPointerColourId), mw::Colours::background);

        EXPECT_EQ (name->getText(), options.name);
        EXPECT_EQ (name->getFont(), mw::Fonts::bigger);
        EXPECT_EQ (name->getJustificationType(), juce::Justification (juce::Justification::centred));
        EXPECT_FALSE (name->isEditableOnSingleClick() || name->isEditableOnDoubleClick());

        EXPECT_EQ (value->getFont(), mw::Fonts::label);
        EXPECT_EQ (value->getJustificationType(), juce::Justification (juce::Justification::centred));
    }
}

// Parameters set before the editor opens; the read-outs' texts follow from the parameters' units.
struct PresetValue
{
    // A reference, not a copy, so the id string has to outlive the table.
    const juce::String& id;
    float value;
    const char* text;
};

TEST_F (EditorLayout, AFreshEditorShowsTheCurrentValuesAtOnce)
{
    // Pitch stands before Decay here, unlike on screen; the index list at the end of the test
    // follows this order.
    const PresetValue values[] = {
        { mw::kParameter_PreDelay, -250.0f, "- 250 ms" }, { mw::kParameter_Size, 75.0f, "75.0 %" },
        { mw::kParameter_Pitch, -7.0f, "- 7 st" },        { mw::kParameter_Decay, 20.0f, "20.0 %" },
        { mw::kParameter_Brightness, 40.0f, "40.0 %" },   { mw::kParameter_Frequency, 2.0f, "2.00 Hz" },
        { mw::kParameter_Depth, 60.0f, "60.0 %" },        { mw::kParameter_Input, 10.0f, "10.0 %" },
        { mw::kParameter_Send, 30.0f, "30.0 %" },         { mw::kParameter_Return, 90.0f, "90.0 %" },
    };

    // What the window shows when the values arrive after it opened...
    openEditor();
    // Kept only to prove later that the new values change the picture at all.
    const auto atDefaults = snapshot (*editor);
    for (const auto& v : values)
        setRealValue (v.id, v.value);
    const auto afterChanges = snapshot (*editor);
    // The window goes but the parameter values must remain, since the second window is expected to
    // show them without their being set again.
    closeEditor();

    // ...is what a window opened on those values shows straight away, without any change.
    openEditor();
    const auto opened = snapshot (*editor);
    // Without this check the comparison below would also pass if the snapshots never showed any
    // values.
    EXPECT_FALSE (sameImage (atDefaults, afterChanges));
    EXPECT_TRUE (sameImage (opened, afterChanges));

    // Entry i belongs to values[i], and each index is the knob's plus 2: Size gives 13 + 2 = 15.
    // Pitch at 21 therefore comes before Decay at 18.
    const int valueLabelIndex[] = { 11, 15, 21, 18, 24, 27, 30, 33, 36, 39 };
    for (size_t i = 0; i < std::size (values); ++i)
    {
        auto* label = dynamic_cast<mw::Morwendal_Label*> (innerWindow().getChildComponent (valueLabelIndex[i]));
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(), values[i].text) << values[i].id;
    }
}

TEST_F (EditorLayout, TheBackgroundIsThePalettesBackgroundWhereNoChildDraws)
{
    const auto image = snapshot (openEditor());
    // The points lie in gaps of the layout: between the picture's end at 218 and the knobs at 238,
    // below the last read-outs, which end at 431, between the title's end at 35 and the picture at
    // 54, and right of the last column, which ends at 424.
    for (const auto& point : { juce::Point<int> { 225, 228 }, { 100, 445 }, { 10, 40 }, { 440, 230 } })
        EXPECT_EQ (image.getPixelAt (point.x, point.y), mw::Colours::background) << point.toString();
}
} // namespace
