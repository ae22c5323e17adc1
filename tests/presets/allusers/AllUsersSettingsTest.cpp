// The all-users settings file, which the framework keeps under /var on Linux. This program first
// moves into a mount namespace of its own with an empty tmpfs over /var, so the test writes only
// there and the real /var is never touched. Where the system allows no such namespace (no
// privileges, user namespaces disabled, a threaded sanitizer runtime), the tests are skipped.
#include "presets/PreferenceManager.h"
#include "tests/support/TemporaryHome.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace
{
bool privateVar = false;

bool writeProcFile (const char* path, const std::string& text)
{
    const int fd = open (path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool written = write (fd, text.data(), text.size()) == (ssize_t) text.size();
    close (fd);
    return written;
}

bool enterNamespace()
{
    if (getuid() == 0 && unshare (CLONE_NEWNS) == 0)
        return true;

    const auto uid = std::to_string (getuid());
    const auto gid = std::to_string (getgid());
    return unshare (CLONE_NEWUSER | CLONE_NEWNS) == 0
        && writeProcFile ("/proc/self/setgroups", "deny")
        && writeProcFile ("/proc/self/uid_map", "0 " + uid + " 1")
        && writeProcFile ("/proc/self/gid_map", "0 " + gid + " 1");
}

// Must run before any thread is started.
bool enterPrivateVar()
{
    if (! enterNamespace())
        return false;

    // Nothing mounted from here on may reach the system's namespace; without this, stop.
    if (mount ("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;

    return mount ("tessarine-var", "/var", "tmpfs", MS_NOSUID | MS_NODEV, "size=4m,mode=0755") == 0;
}

class AllUsersSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! privateVar)
            GTEST_SKIP() << "no private /var available; the all-users file is not tested here";
        ASSERT_FALSE (juce::File ("/var/lib").exists()) << "/var is not the private, empty one";
        juce::File ("/var/Morwendal").deleteRecursively();
        juce::File ("~/Morwendal").deleteRecursively();
    }

    static juce::File allUsersFile() { return juce::File ("/var/Morwendal/Tessarine v2/Tessarine v2.settings"); }
    static juce::File userFile() { return juce::File ("~/Morwendal/Tessarine v2/Tessarine v2.settings"); }

    static void write (const juce::File& file, const juce::String& text)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text));
    }
};

const juce::String allUsersContent = "<PROPERTIES><VALUE name=\"EditorScale\" val=\"1.6\"/><VALUE name=\"Other\" val=\"2\"/></PROPERTIES>";

TEST_F (AllUsersSettings, FillsInKeysMissingFromTheUserFileAndIsNeverWritten)
{
    write (allUsersFile(), allUsersContent);
    {
        morwendal::PreferenceManager preferences;
        EXPECT_EQ (preferences.getPreference ("EditorScale", 1.0), 1.6);
        EXPECT_EQ (preferences.getPreference ("Missing", 1.0), 1.0);

        preferences.setPreference ("EditorScale", 0.8);
        EXPECT_EQ (preferences.getPreference ("EditorScale", 1.0), 0.8);
        EXPECT_EQ (preferences.getPreference ("Other", 1.0), 2.0);
    }
    EXPECT_EQ (allUsersFile().loadFileAsString(), allUsersContent);
    ASSERT_TRUE (userFile().existsAsFile());

    morwendal::PreferenceManager later;
    EXPECT_EQ (later.getPreference ("EditorScale", 1.0), 0.8);
}

TEST_F (AllUsersSettings, UserValueWinsAndABrokenAllUsersFileIsIgnored)
{
    write (userFile(), "<PROPERTIES><VALUE name=\"EditorScale\" val=\"1.2\"/></PROPERTIES>");
    write (allUsersFile(), allUsersContent);
    {
        morwendal::PreferenceManager preferences;
        EXPECT_EQ (preferences.getPreference ("EditorScale", 1.0), 1.2);
    }

    write (allUsersFile(), "<PROPERTIES><VALUE name=\"Other\"");
    morwendal::PreferenceManager preferences;
    EXPECT_EQ (preferences.getPreference ("Other", 1.0), 1.0);
    EXPECT_EQ (preferences.getPreference ("EditorScale", 1.0), 1.2);
}
} // namespace

int main (int argc, char** argv)
{
    privateVar = enterPrivateVar();
    tessarine::test::useTemporaryHome();
    ::testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    return tessarine::test::keepTemporaryHomeIfFailed (RUN_ALL_TESTS());
}
