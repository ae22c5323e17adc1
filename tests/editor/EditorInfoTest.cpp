/*
 * Checks how setScale limits the requested scale, sizes the editor and toggles its visibility. The
 * table-driven test covers ordinary, out-of-range and non-finite scales; the other counts
 * callbacks on the component. Both start from the info that makeInfo builds.
 */
#include "editor/Morwendal_EditorInfo.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Stands in for the outer editor: counts the calls a scale change makes on it.
struct CountingComponent : juce::Component
{
    int resizes = 0;
    int hides = 0;
    int shows = 0;

    void resized() override { ++resizes; }
    void visibilityChanged() override { ++(isVisible() ? shows : hides); }
};

morwendal::Morwendal_EditorInfo makeInfo (juce::Component& editor)
{
    // The base size is 454 by 455, and the last two numbers are the scale limits that the table
    // below expects.
    return { &editor, 454, 455, 1.0f, 0.2f, 0.8f, 2.0f };
}

struct ScaleCase
{
    float asked;
    float kept;
    int width;
    int height;
};

class EditorInfoScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P (EditorInfoScale, ClampsTheScaleAndSizesTheEditorInWholePixels)
{
    const auto& param = GetParam();
    CountingComponent editor;
    // A position away from the origin shows that scaling leaves the top-left corner alone.
    editor.setTopLeftPosition (7, 9);
    auto info = makeInfo (editor);

    info.setScale (param.asked);

    EXPECT_EQ (info.scale, param.kept);
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (7, 9, param.width, param.height));
    EXPECT_TRUE (editor.isVisible());
}

constexpr auto infinity = std::numeric_limits<float>::infinity();

// Fractions are cut, not rounded: 454 * 1.2 = 544.8 gives 544, and 455 * 1.3 = 591.5 gives 591.
// NaN ends at the lower limit.
INSTANTIATE_TEST_SUITE_P (Table, EditorInfoScale, ::testing::Values (
    ScaleCase { 1.0f, 1.0f, 454, 455 },
    ScaleCase { 1.2f, 1.2f, 544, 546 },
    ScaleCase { 1.3f, 1.3f, 590, 591 },
    ScaleCase { 0.8f, 0.8f, 363, 364 },
    ScaleCase { 0.5f, 0.8f, 363, 364 },
    ScaleCase { 0.0f, 0.8f, 363, 364 },
    ScaleCase { -1.0f, 0.8f, 363, 364 },
    ScaleCase { -infinity, 0.8f, 363, 364 },
    ScaleCase { std::numeric_limits<float>::quiet_NaN(), 0.8f, 363, 364 },
    ScaleCase { 2.0f, 2.0f, 908, 910 },
    ScaleCase { 2.5f, 2.0f, 908, 910 },
    ScaleCase { 3.0f, 2.0f, 908, 910 },
    ScaleCase { infinity, 2.0f, 908, 910 }));

TEST (EditorInfo, EveryCallHidesAndShowsTheEditorButOnlyANewSizeResizesIt)
{
    CountingComponent editor;
    editor.setVisible (true);
    auto info = makeInfo (editor);

    info.setScale (1.0f);
    // The first call gave the component its size; clearing the counters leaves only what the
    // repeated call does.
    editor.resizes = editor.hides = editor.shows = 0;

    info.setScale (1.0f);
    EXPECT_EQ (editor.resizes, 0);
    EXPECT_EQ (editor.hides, 1);
    EXPECT_EQ (editor.shows, 1);

    info.setScale (1.4f);
    EXPECT_EQ (editor.resizes, 1);
    // 454 * 1.4 = 635.6, cut to 635.
    EXPECT_EQ (editor.getWidth(), 635);
}
} // namespace
