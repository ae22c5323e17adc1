// The element the preset manager builds for the host's project state and how it is restored.
#include "tests/presets/PresetTestFixture.h"

#include "engine/ParameterIds.h"
#include "engine/ProductConstants.h"

namespace
{
using namespace morwendal;
using tessarine::test::PresetFixture;
using tessarine::test::presetText;
using tessarine::test::LabelOfCase;

class HostStateElement : public PresetFixture
{
protected:
    // Text that holds no XML gives a null pointer, which is how the "NoElement" case passes null
    // to the restore.
    static std::unique_ptr<juce::XmlElement> element (const juce::String& text) { return juce::parseXML (text); }
};

// The element is built straight after the parameter change, without running the message loop in
// between, so it has to hold the new value at once. 61.5 has an exact binary form, so EXPECT_EQ
// needs no tolerance.
TEST_F (HostStateElement, CarriesThePathAndTheLatestParameterValues)
{
    setPlain (kParameter_Depth, 61.5f);
    const auto state = presets().createStateXml();

    EXPECT_EQ (state.getTagName(), "Morwendal");
    // The path is the sole attribute: the product and version that a preset file carries are
    // absent here.
    EXPECT_EQ (state.getNumAttributes(), 1);
    EXPECT_EQ (state.getStringAttribute ("presetPath"), kDefaultPresetPath);
    ASSERT_EQ (state.getNumChildElements(), 1);
    const auto* parameters = state.getChildByName ("Parameters");
    ASSERT_NE (parameters, nullptr);
    EXPECT_EQ (parameters->getNumChildElements(), 10);
    const auto* depth = parameters->getChildByAttribute ("id", "Depth");
    ASSERT_NE (depth, nullptr);
    EXPECT_EQ (depth->getDoubleAttribute ("value"), 61.5);
}

struct Restore
{
    const char* label;
    const char* text;
    bool parametersChange;
    const char* path; // nullptr: the path stays
};

class HostStateRestore : public HostStateElement, public ::testing::WithParamInterface<Restore>
{
};

// Each text that holds parameters writes Size as 44 while the test starts from 20, so the value
// read afterwards tells whether they were applied.
TEST_P (HostStateRestore, AppliesWhatTheElementHolds)
{
    const auto& restore = GetParam();
    setPlain (kParameter_Size, 20.0f);
    const auto pathBefore = presets().getCurrentPresetPath();
    // Empties the count left by the setup, so that the check below sees only what the restore
    // sent.
    takeChangeMessages();

    const auto xml = element (restore.text);
    presets().restoreStateXml (xml.get());

    EXPECT_EQ (plain (kParameter_Size), restore.parametersChange ? 44.0f : 20.0f);
    EXPECT_EQ (presets().getCurrentPresetPath(), restore.path != nullptr ? juce::String (restore.path) : pathBefore);
    // The message goes with the path, not the parameters: "MissingPath" moves Size to 44 and sends
    // none, while "NoParameters" leaves 20 and sends one.
    EXPECT_EQ (takeChangeMessages(), restore.path != nullptr ? 1 : 0);
    EXPECT_TRUE (alerts.empty());
}

// Path and parameters are restored independently, and a missing or empty path keeps the old one.
// The root name has to match in case too, or nothing is taken, not even the path.
INSTANTIATE_TEST_SUITE_P (
    Element,
    HostStateRestore,
    ::testing::Values (
        Restore { "Complete", "<Morwendal presetPath=\"/p/User/Room.mwx\"><Parameters><PARAM id=\"Size\" value=\"44\"/></Parameters></Morwendal>", true, "/p/User/Room.mwx" },
        Restore { "OtherPlatformPath", "<Morwendal presetPath=\"C:/Program Files/Common Files/Morwendal/Tessarine v2/Presets/Factory/Default.mwx\"><Parameters><PARAM id=\"Size\" value=\"44\"/></Parameters></Morwendal>", true, "C:/Program Files/Common Files/Morwendal/Tessarine v2/Presets/Factory/Default.mwx" },
        Restore { "MissingPath", "<Morwendal><Parameters><PARAM id=\"Size\" value=\"44\"/></Parameters></Morwendal>", true, nullptr },
        Restore { "EmptyPath", "<Morwendal presetPath=\"\"><Parameters><PARAM id=\"Size\" value=\"44\"/></Parameters></Morwendal>", true, nullptr },
        Restore { "NoParameters", "<Morwendal presetPath=\"/p/A.mwx\"/>", false, "/p/A.mwx" },
        Restore { "OtherRoot", "<Othermaker presetPath=\"/p/A.mwx\"><Parameters><PARAM id=\"Size\" value=\"44\"/></Parameters></Othermaker>", false, nullptr },
        Restore { "RootInOtherCase", "<MORWENDAL presetPath=\"/p/A.mwx\"><Parameters><PARAM id=\"Size\" value=\"44\"/></Parameters></MORWENDAL>", false, nullptr },
        Restore { "NoElement", "", false, nullptr }),
    LabelOfCase());

TEST_F (HostStateElement, StoredPathComesBackUnchangedAndIsNotRead)
{
    // A juce::File would expand the leading "~" to the home folder, so getting the same text back
    // shows that the path is kept as a plain string.
    const auto xml = element ("<Morwendal presetPath=\"~/elsewhere/Not There.mwx\"><Parameters/></Morwendal>");
    presets().restoreStateXml (xml.get());
    EXPECT_EQ (presets().getCurrentPresetPath(), "~/elsewhere/Not There.mwx");
    EXPECT_EQ (presets().getCurrentPresetName(), "Not There");
    EXPECT_EQ (presets().createStateXml().getStringAttribute ("presetPath"), "~/elsewhere/Not There.mwx");
}
} // namespace
