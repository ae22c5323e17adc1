/*
 * Opens the plug-in's editor at different stored scales, or steps the scale with its two buttons,
 * and compares the result with worked-out numbers. A press must show up in the outer editor's
 * pixel size, the inner window's transform and the settings text, while the inner window's own
 * bounds stay 454 by 455. Opening only reads the text, even where the scale gets clamped. A test
 * that needs a stored scale writes it before openEditor(), since the fixture has just deleted the
 * file.
 */
#include "tests/editor/EditorTestSupport.h"

#include <cmath>

namespace
{
using namespace tessarine::test;

struct StoredScale
{
    const char* text;
    float scale;
    int width;
    int height;
};

class EditorOpensAtStoredScale : public EditorFixture,
                                 public ::testing::WithParamInterface<StoredScale> {};

TEST_P (EditorOpensAtStoredScale, ClampsItAndLeavesTheFileAsItWas)
{
    const auto& param = GetParam();
    storeScaleText (param.text);

    auto& outer = openEditor();

    EXPECT_EQ (outer.getWidth(), param.width);
    EXPECT_EQ (outer.getHeight(), param.height);
    EXPECT_TRUE (innerWindow().getTransform() == juce::AffineTransform::scale (param.scale))
        << innerWindow().getTransform().mat00;
    EXPECT_EQ (innerWindow().getBounds(), juce::Rectangle<int> (0, 0, 454, 455));
    closeEditor();
    // Read after closing, so that a write on close would show as well: "0.5" must still be there
    // although the editor stood at 0.8.
    EXPECT_EQ (storedScaleText(), param.text) << "opening must not write the scale back";
}

INSTANTIATE_TEST_SUITE_P (Table, EditorOpensAtStoredScale, ::testing::Values (
    StoredScale { "1.0", 1.0f, 454, 455 },
    StoredScale { "1.3", 1.3f, 590, 591 },
    StoredScale { "1.2000000476837158", 1.2f, 544, 546 },
    StoredScale { "0.5", 0.8f, 363, 364 },
    StoredScale { "0", 0.8f, 363, 364 },
    StoredScale { "-1", 0.8f, 363, 364 },
    StoredScale { "2.5", 2.0f, 908, 910 },
    StoredScale { "3", 2.0f, 908, 910 },
    StoredScale { "1e300", 2.0f, 908, 910 },
    StoredScale { "nan", 0.8f, 363, 364 },
    StoredScale { "not a number", 0.8f, 363, 364 }));

using EditorScale = EditorFixture;

TEST_F (EditorScale, WithoutASettingsFileTheEditorOpensAtBaseSize)
{
    auto& outer = openEditor();
    EXPECT_EQ (outer.getWidth(), 454);
    EXPECT_EQ (outer.getHeight(), 455);
    EXPECT_TRUE (innerWindow().getTransform().isIdentity());
    EXPECT_FALSE (settingsFile().exists()) << "reading the scale creates no file";
}

// A press on a scale button, as the framework delivers it on mouse-down: the click is posted to
// the message thread and has been handled once the loop has delivered it.
void press (juce::Component& button)
{
    // The ASSERT_ macros return from this function alone, so after a failed press the caller still
    // runs its own checks.
    auto* b = dynamic_cast<juce::Button*> (&button);
    ASSERT_NE (b, nullptr);
    b->triggerClick();
    ASSERT_TRUE (deliverPostedMessages());
}

struct Step
{
    int button; // child index: 5 scale down, 6 scale up
    float scale;
    int width;
    int height;
};

constexpr int down = 5;
constexpr int up = 6;

// Each press writes the single-precision scale, widened to double, to the settings file at once
// (as the framework writes a double: 1.2f is stored as 1.200000047683716, not as 1.2).
void checkSteps (juce::AudioProcessorEditor& outer, morwendal::Morwendal_Editor& window,
                 std::initializer_list<Step> steps)
{
    for (const auto& step : steps)
    {
        // Seven decimals keep a step such as 0.9999998 apart from 1 in the failure message.
        SCOPED_TRACE (juce::String (step.scale, 7));
        press (*window.getChildComponent (step.button));
        EXPECT_EQ (outer.getWidth(), step.width);
        EXPECT_EQ (outer.getHeight(), step.height);
        EXPECT_TRUE (window.getTransform() == juce::AffineTransform::scale (step.scale));
        EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (0, 0, 454, 455));
        EXPECT_EQ (storedScaleText(), juce::var (static_cast<double> (step.scale)).toString());
    }
}

TEST_F (EditorScale, StepsUpInSinglePrecisionAndStopsAtTwo)
{
    auto& outer = openEditor();
    float expected = 1.0f;
    // Each call adds to expected and returns the new sum. A braced list is evaluated left to
    // right, so the calls below yield about 1.2, 1.4, 1.6 and 1.8 in that order.
    const auto more = [&expected] { return expected += 0.2f; };

    checkSteps (outer, innerWindow(), {
        { up, more(), 544, 546 }, { up, more(), 635, 637 }, { up, more(), 726, 728 },
        { up, more(), 817, 819 }, { up, 2.0f, 908, 910 }, { up, 2.0f, 908, 910 } });
    EXPECT_NEAR (expected, 1.8f, 1e-6f);
}

TEST_F (EditorScale, StepsDownFromTwoAccumulatingSinglePrecisionRounding)
{
    storeScaleText ("2");
    auto& outer = openEditor();
    float expected = 2.0f;
    const auto less = [&expected] { return expected -= 0.2f; };

    // Rounding leaves the sums just below the round values, and dropping the fraction then costs a
    // pixel: 455 times 1.5999999 gives 727, where stepping up gave 728. The fifth press lands on
    // 0.9999998, hence 453 by 454. One more subtraction would pass below 0.8, so the limit itself
    // is expected from there on.
    checkSteps (outer, innerWindow(), {
        { down, less(), 817, 819 }, { down, less(), 726, 727 }, { down, less(), 635, 636 },
        { down, less(), 544, 545 }, { down, less(), 453, 454 }, { down, 0.8f, 363, 364 },
        { down, 0.8f, 363, 364 } });
    EXPECT_FLOAT_EQ (expected, 0.9999998f);
}

TEST_F (EditorScale, TheChosenScaleIsUsedByTheNextEditorAndTheNextProcessor)
{
    openEditor();
    press (*innerWindow().getChildComponent (up));
    closeEditor();

    // The same processor opens this editor. It is closed again before the processor is replaced,
    // because a JUCE editor refers to its processor.
    EXPECT_EQ (openEditor().getWidth(), 544);
    closeEditor();

    // A new processor is a new run of the host: it reads the file again.
    processor = std::make_unique<MorwendalTemplateAudioProcessor>();
    EXPECT_EQ (openEditor().getWidth(), 544);
    EXPECT_EQ (editor->getHeight(), 546);
}
} // namespace
