// Reading and writing preset files: the checks in order and what is applied. Failed writes are
// tested in FailedSaveTest.
#include "tests/presets/PresetTestFixture.h"

#include "engine/ParameterIds.h"
#include "engine/ProductConstants.h"

#include "tests/support/MessageLoop.h"

namespace
{
using namespace morwendal;
using tessarine::test::PresetFixture;
using tessarine::test::presetText;
using tessarine::test::LabelOfCase;
using tessarine::test::isPresetWarning;

class PresetFile : public PresetFixture
{
};

// The path is set without a change message, and the name is just the file name of that path
// without its extension.
TEST_F (PresetFile, FreshManagerNamesTheDefaultPresetWithoutReadingIt)
{
    EXPECT_EQ (presets().getCurrentPresetPath(), kDefaultPresetPath);
    EXPECT_EQ (presets().getCurrentPresetName(), "Default");
    EXPECT_EQ (takeChangeMessages(), 0);
}

TEST_F (PresetFile, SaveThenLoadRestoresEveryParameter)
{
    // Negative and fractional values are included so that a sign or decimals lost in the text form
    // would show. The other parameters keep their defaults and are compared too.
    setPlain (kParameter_PreDelay, -250.0f);
    setPlain (kParameter_Size, 64.0f);
    setPlain (kParameter_Pitch, -5.0f);
    setPlain (kParameter_Frequency, 2.5f);
    setPlain (kParameter_Return, 12.5f);
    const auto saved = allPlainValues();

    const auto file = folder.getChildFile ("My Hall.mwx");
    presets().savePreset (file);
    ASSERT_TRUE (file.existsAsFile());
    // Saving makes the written file the current preset and announces it with a single message.
    EXPECT_EQ (presets().getCurrentPresetPath(), file.getFullPathName());
    EXPECT_EQ (presets().getCurrentPresetName(), "My Hall");
    EXPECT_EQ (takeChangeMessages(), 1);

    const auto text = file.loadFileAsString();
    // Pins the exact start of the file: CRLF line ends, an empty line after the declaration, and
    // product before version.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                  "\r\n<Morwendal product=\"Tessarine v2\" version=\"2.1.1\">\r\n  <Parameters>"));
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (xml->getNumChildElements(), 1);
    EXPECT_EQ (xml->getFirstChildElement()->getNumChildElements(), 10);

    // Moves the values and the path away from the saved ones. Without this, the checks after the
    // load would pass even if it did nothing.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
    presets().setCurrentPresetPath (kDefaultPresetPath);
    takeChangeMessages();

    presets().loadPreset (file);
    EXPECT_EQ (allPlainValues(), saved);
    EXPECT_EQ (presets().getCurrentPresetPath(), file.getFullPathName());
    EXPECT_EQ (takeChangeMessages(), 1);
    EXPECT_TRUE (alerts.empty());
}

TEST_F (PresetFile, AnotherVersionTextLoadsAndReloadingTheCurrentFileReapplies)
{
    // Only the version text differs, and it does not decide whether a preset is accepted; the
    // maker and product do.
    const auto file = writeFile ("Old.mwx", presetText ({ { "Size", 42.0f } }).replace ("version=\"2.1.1\"", "version=\"1.0\""));
    presets().loadPreset (file);
    EXPECT_EQ (plain (kParameter_Size), 42.0f);
    EXPECT_EQ (takeChangeMessages(), 1);

    // Loading the file that is already current is no shortcut: it overwrites the edit, 90 back to
    // 42, and sends a message although the path stays the same.
    setPlain (kParameter_Size, 90.0f);
    presets().loadPreset (file);
    EXPECT_EQ (plain (kParameter_Size), 42.0f);
    EXPECT_EQ (takeChangeMessages(), 1);
}

TEST_F (PresetFile, PartialPresetSetsOnlyWhatItNames)
{
    // Decay is not named in the file and has to stay at 33. Depth is moved off its default so that
    // the reset to 25 can be seen.
    setPlain (kParameter_Decay, 33.0f);
    setPlain (kParameter_Depth, 70.0f);
    auto expected = allPlainValues();

    // "Depth" has an entry without a value (its default), "Nonsense" names no parameter.
    const auto file = writeFile ("Partial.mwx",
                                 "<Morwendal product=\"Tessarine v2\"><Parameters>"
                                 "<PARAM id=\"Size\" value=\"55\"/><PARAM id=\"Depth\"/>"
                                 "<PARAM id=\"Nonsense\" value=\"3\"/></Parameters></Morwendal>");
    presets().loadPreset (file);
    expected["Size"] = 55.0f;
    expected["Depth"] = 25.0f;
    EXPECT_EQ (allPlainValues(), expected);

    // The host state taken now holds every parameter at the value it really has, so restoring
    // it elsewhere gives the same sound.
    const auto state = presets().createStateXml();
    // A second processor starts from its own defaults, so a parameter left out of the element
    // would show as a difference, for example Decay not arriving as 33.
    MorwendalTemplateAudioProcessor other;
    other.getPresetManager().restoreStateXml (&state);
    for (const auto& [id, value] : expected)
        EXPECT_EQ (other.getValueTreeState().getRawParameterValue (id)->load(), value) << id;
}

// An empty text means that no file is written at all, as in "MissingFile". The text is an owned
// string because presetText returns a temporary, which a plain pointer would outlive.
struct RefusedPreset
{
    const char* label;
    const char* fileName;
    juce::String text;
    bool warns;
};

class RefusedPresetFile : public PresetFixture, public ::testing::WithParamInterface<RefusedPreset>
{
};

// A refusal must leave values, path and change messages alone, whether or not a warning is shown.
TEST_P (RefusedPresetFile, ChangesNothing)
{
    const auto& refused = GetParam();
    setPlain (kParameter_Size, 61.0f);
    const auto before = allPlainValues();
    const auto pathBefore = presets().getCurrentPresetPath();

    auto file = folder.getChildFile (refused.fileName);
    if (refused.text.isNotEmpty())
        file = writeFile (refused.fileName, refused.text);
    presets().loadPreset (file);

    EXPECT_EQ (allPlainValues(), before);
    EXPECT_EQ (presets().getCurrentPresetPath(), pathBefore);
    EXPECT_EQ (takeChangeMessages(), 0);

    if (! refused.warns)
    {
        EXPECT_TRUE (alerts.empty());
        return;
    }

    ASSERT_EQ (alerts.size(), 1u);
    // The name is a bare file name, not an absolute path, hence the unchecked construction. Only
    // the last extension goes: "Plate.v1.mwx" appears in the warning as "Plate.v1".
    const auto name = juce::File::createFileWithoutCheckingPath (refused.fileName).getFileNameWithoutExtension();
    EXPECT_TRUE (isPresetWarning (alerts.front(), "Unable to read data from preset \"" + name
                                                      + "\": incompatible format. Please remove this file from the preset folder."));
}

// 12 differs from the 61 that the test sets, so a preset applied by mistake would change the
// values.
const std::map<juce::String, float> oneValue { { "Size", 12.0f } };

// The warning is kept for readable XML with another maker or product, compared with case. A file
// that is missing, is not well-formed or lacks an exact "Parameters" child is passed over
// silently. The cut at 90 characters falls right after the root's opening tag (39 for the
// declaration line, 51 for the tag line), so maker and product are right but the root is not
// closed.
INSTANTIATE_TEST_SUITE_P (
    LoadPreset,
    RefusedPresetFile,
    ::testing::Values (
        RefusedPreset { "AnotherMaker", "Their Hall.mwx", presetText (oneValue, "Othermaker"), true },
        RefusedPreset { "MakerInOtherCase", "Lower.mwx", presetText (oneValue, "morwendal"), true },
        RefusedPreset { "AnotherProduct", "Plate.v1.mwx", presetText (oneValue, "Morwendal", "product=\"Tessarine\""), true },
        RefusedPreset { "ProductInOtherCase", "Case.mwx", presetText (oneValue, "Morwendal", "product=\"tessarine v2\""), true },
        RefusedPreset { "MissingProduct", "No Product.mwx", presetText (oneValue, "Morwendal", "maker=\"x\""), true },
        RefusedPreset { "NoParametersChild", "Empty.mwx", "<Morwendal product=\"Tessarine v2\" version=\"2.1.1\"><Other/></Morwendal>", false },
        RefusedPreset { "ParametersInOtherCase", "Lowercase.mwx", "<Morwendal product=\"Tessarine v2\"><parameters><PARAM id=\"Size\" value=\"12\"/></parameters></Morwendal>", false },
        RefusedPreset { "NotXml", "Broken.mwx", "this is not a preset", false },
        RefusedPreset { "TruncatedXml", "Cut.mwx", presetText (oneValue).substring (0, 90), false },
        RefusedPreset { "MissingFile", "Gone.mwx", {}, false }),
    LabelOfCase());
} // namespace

namespace
{
// The parameter is the raw text put into each value attribute.
class OutlandishValues : public PresetFixture, public ::testing::WithParamInterface<const char*>
{
};

// Whatever text a preset holds for a value, every parameter ends up at a legal value.
TEST_P (OutlandishValues, LeaveEveryParameterInsideItsRange)
{
    juce::String text = "<Morwendal product=\"Tessarine v2\"><Parameters>";
    // Every parameter gets the odd text, since each has its own range and conversion.
    for (auto* parameter : processor.getParameters())
        text << "<PARAM id=\"" << dynamic_cast<juce::RangedAudioParameter*> (parameter)->paramID << "\" value=\"" << GetParam() << "\"/>";
    presets().loadPreset (writeFile ("Odd.mwx", text + "</Parameters></Morwendal>"));

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto value = plain (ranged->paramID);
        const auto& range = ranged->getNormalisableRange();
        EXPECT_TRUE (std::isfinite (value)) << ranged->paramID;
        EXPECT_GE (value, range.start) << ranged->paramID;
        EXPECT_LE (value, range.end) << ranged->paramID;
        // The plain value comes from the value tree's copy and this normalised one from the
        // parameter itself, so both are checked.
        EXPECT_TRUE (std::isfinite (ranged->getValue())) << ranged->paramID;
    }
}

// 1e39 fits a double but exceeds the largest float, about 3.4e38, so it can turn infinite on the
// way to a parameter. The empty text and "abc" hold no number at all.
INSTANTIATE_TEST_SUITE_P (PresetValue, OutlandishValues, ::testing::Values ("nan", "-nan", "inf", "-inf", "1e39", "-1e39", "abc", "", "0x10"));
} // namespace

namespace
{
// The real warning path: the framework's own box, shown later on the message thread.
TEST_F (PresetFile, RefusedPresetRaisesTheFrameworksAsynchronousBox)
{
    // Removes the fixture's recorder, so the warning takes the real route and "alerts" stays
    // empty.
    presets().setAlertPresenter (nullptr);
    const auto file = writeFile ("Foreign.mwx", presetText ({ { "Size", 12.0f } }, "Othermaker"));
    const auto before = allPlainValues();

    presets().loadPreset (file);
    // The box does not open inside loadPreset, so the message loop has to run before there is a
    // window to find.
    ASSERT_TRUE (tessarine::test::waitUntil ([] { return tessarine::test::findOpenAlertWindow() != nullptr; },
                                             "the warning box to open"));

    auto* box = tessarine::test::findOpenAlertWindow();
    EXPECT_EQ (box->getName(), "Morwendal Tessarine v2");
    EXPECT_EQ (box->getNumButtons(), 1);
    EXPECT_EQ (tessarine::test::buttonTextsOf (*box).joinIntoString (","), "OK");

    // Nobody presses the button here, so the test ends the modal state itself. Waiting for the
    // window to go keeps it from being found by a later test; "box" must not be used after this.
    box->exitModalState (0);
    EXPECT_TRUE (tessarine::test::waitUntil ([] { return tessarine::test::findOpenAlertWindow() == nullptr; },
                                            "the warning box to close"));
    EXPECT_EQ (allPlainValues(), before);
}
} // namespace
