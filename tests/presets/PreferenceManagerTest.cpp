// The per-user settings file, with HOME in a temporary folder.
#include "presets/PreferenceManager.h"

#include "tests/presets/PresetTestFixture.h"
#include "tests/presets/ScopedFileSizeLimit.h"
#include "tests/support/MessageLoop.h"

#include <atomic>
#include <memory>

namespace
{
using morwendal::PreferenceManager;
using tessarine::test::LabelOfCase;

// Clears the settings folder before and after each test, so no test sees another's values. The
// managers are locals of the test bodies, so they have closed, and done any last save, before the
// destructor here deletes the folder.
class Preferences : public ::testing::Test
{
protected:
    Preferences() { settingsRoot().deleteRecursively(); }
    ~Preferences() override { settingsRoot().deleteRecursively(); }

    static juce::File settingsRoot() { return juce::File ("~/Morwendal"); }
    static juce::File settingsFile() { return juce::File ("~/Morwendal/Tessarine v2/Tessarine v2.settings"); }
};

// The fixture deletes a folder below "~", so HOME has to point at the test program's own folder
// and not at a user's.
TEST_F (Preferences, HomeIsTheTemporaryFolder)
{
    EXPECT_TRUE (juce::File ("~").getFullPathName().contains ("tessarine-home-"));
}

TEST_F (Preferences, FirstUseCreatesTheFileOnTheFirstWrite)
{
    {
        // Opening and closing a manager without a change must leave no trace on disk. The same
        // holds for a read, which hands back the caller's default.
        PreferenceManager unused;
    }
    EXPECT_FALSE (settingsRoot().exists());

    PreferenceManager preferences;
    EXPECT_EQ (preferences.getPreference ("EditorScale", 1.0), 1.0);
    EXPECT_FALSE (settingsRoot().exists());

    preferences.setPreference ("EditorScale", 1.4);
    // The file is there as soon as setPreference returns: the message loop has not run in between.
    ASSERT_TRUE (settingsFile().existsAsFile());
    const auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    const auto* value = xml->getChildByName ("VALUE");
    ASSERT_NE (value, nullptr);
    EXPECT_EQ (value->getStringAttribute ("name"), "EditorScale");
    EXPECT_EQ (value->getDoubleAttribute ("val"), 1.4);
}

TEST_F (Preferences, StoredValueSurvivesANewInstance)
{
    {
        // The inner scope closes the first manager before the second opens, so the value has to
        // travel through the file.
        PreferenceManager first;
        first.setPreference ("EditorScale", 1.8);
    }
    PreferenceManager second;
    EXPECT_EQ (second.getPreference ("EditorScale", 1.0), 1.8);
}

TEST_F (Preferences, KeysAreCaseSensitive)
{
    PreferenceManager preferences;
    preferences.setPreference ("EditorScale", 1.6);
    EXPECT_EQ (preferences.getPreference ("editorscale", 1.0), 1.0);
    // Differs from the stored key in its first letter only, and must add a second entry instead of
    // replacing the 1.6.
    preferences.setPreference ("editorScale", 0.8);
    EXPECT_EQ (preferences.getPreference ("EditorScale", 1.0), 1.6);
    EXPECT_EQ (preferences.getPreference ("editorScale", 1.0), 0.8);
}

TEST_F (Preferences, FailedSaveKeepsTheFileAndTriesAgainLater)
{
    const juce::String original = "<PROPERTIES><VALUE name=\"EditorScale\" val=\"1.6\"/></PROPERTIES>";
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (settingsFile().replaceWithText (original));

    {
        PreferenceManager preferences;
        {
            // The stored text alone is 62 characters long, above the 40 given here. The limit ends
            // with this block, so a later save by the timer could succeed and would show up in the
            // file.
            const tessarine::test::ScopedFileSizeLimit diskFull (40);
            preferences.setPreference ("EditorScale", 1.4);
        }
        EXPECT_EQ (settingsFile().loadFileAsString(), original);
        // One entry means that just the settings file is left: the failed save leaves no temporary
        // file beside it.
        EXPECT_EQ (settingsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
        // The new value stays in memory although it did not reach the disk.
        EXPECT_EQ (preferences.getPreference ("EditorScale", 1.0), 1.4);

        // The file objects' own save timer, due 3 s after the change, writes nothing behind the
        // check's back. The framework fires its timers in the order they fall due, so one set
        // now for a little longer goes off after it.
        const auto saveTimerPassed = std::make_shared<std::atomic<bool>> (false);
        // The callback owns a share of the flag, because it can still fire after a failed wait has
        // ended the test. 3100 ms is 100 ms past the save timer's 3 s.
        juce::Timer::callAfterDelay (3100, [saveTimerPassed] { *saveTimerPassed = true; });
        ASSERT_TRUE (tessarine::test::waitUntil ([&] { return saveTimerPassed->load(); },
                                                 "the file objects' save timer to fall due"));
        EXPECT_EQ (settingsFile().loadFileAsString(), original);
    }

    // Closing saved what was pending.
    PreferenceManager later;
    EXPECT_EQ (later.getPreference ("EditorScale", 1.0), 1.4);
}

// "expected" is the first read with a default of 1.0; "writable" tells whether a later change is
// accepted.
struct StoredText
{
    const char* label;
    const char* content;
    double expected;
    bool writable;
};

class PreferenceFileContent : public Preferences, public ::testing::WithParamInterface<StoredText>
{
};

TEST_P (PreferenceFileContent, ReadsAsExpected)
{
    const auto& stored = GetParam();
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (settingsFile().replaceWithText (stored.content));

    {
        PreferenceManager preferences;
        EXPECT_EQ (preferences.getPreference ("EditorScale", 1.0), stored.expected);
        preferences.setPreference ("EditorScale", 1.2);
        // For an unreadable file the change is refused in memory too: "BrokenXml" still reads 1.0
        // after 1.2 was set.
        EXPECT_EQ (preferences.getPreference ("EditorScale", 1.0), stored.writable ? 1.2 : stored.expected);
    }

    // A file that could not be read is never written over.
    if (! stored.writable)
    {
        // Checked after the manager has closed, so its last chance to save is covered as well.
        EXPECT_EQ (settingsFile().loadFileAsString(), stored.content);
    }
}

// A key that exists with text that is no number reads as 0.0, not as the caller's 1.0; the default
// applies when the key is absent or the file cannot be used. Well-formed XML under another root
// counts as unreadable.
INSTANTIATE_TEST_SUITE_P (
    SettingsFile,
    PreferenceFileContent,
    ::testing::Values (
        StoredText { "Valid", "<PROPERTIES><VALUE name=\"EditorScale\" val=\"1.6\"/></PROPERTIES>", 1.6, true },
        StoredText { "NotANumber", "<PROPERTIES><VALUE name=\"EditorScale\" val=\"large\"/></PROPERTIES>", 0.0, true },
        StoredText { "OtherKeysOnly", "<PROPERTIES><VALUE name=\"Other\" val=\"3\"/></PROPERTIES>", 1.0, true },
        StoredText { "BrokenXml", "<PROPERTIES><VALUE name=\"EditorScale\" val=\"1.6\"", 1.0, false },
        StoredText { "AnotherRoot", "<SETTINGS><VALUE name=\"EditorScale\" val=\"1.6\"/></SETTINGS>", 1.0, false },
        StoredText { "NotXml", "EditorScale=1.6", 1.0, false }),
    LabelOfCase());
} // namespace
