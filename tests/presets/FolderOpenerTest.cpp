#include "presets/FolderOpener.h"

#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
// Paths that a shell would turn into commands or split apart.
const char* const hostilePaths[] = {
    "/tmp/presets/$(touch injected)",
    "/tmp/presets/`touch injected`",
    "/tmp/presets/quote\" ; touch injected ; \"",
    "/tmp/presets/with space/and 'single' quotes",
};

TEST (FolderOpener, HandsTheFolderToTheDesktopOpenerAsOneArgument)
{
    juce::StringArray started;
    morwendal::FolderOpener::setLauncher ([&started] (const juce::StringArray& arguments)
    {
        started = arguments;
        return true;
    });

    for (const auto* path : hostilePaths)
    {
        SCOPED_TRACE (path);
        started.clear();
        EXPECT_TRUE (morwendal::FolderOpener::openFolder (juce::File (path)));
        EXPECT_EQ (started, juce::StringArray (juce::String ("xdg-open"), juce::String (path)));
    }

    morwendal::FolderOpener::setLauncher ({});
}

#if JUCE_LINUX
// Starts a real program with such a path: it must arrive as one literal argument, with no shell
// running the commands written into it.
TEST (FolderOpener, StartsTheProgramWithoutAShell)
{
    juce::TemporaryFile scratch;
    const auto folder = scratch.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto injected = folder.getChildFile ("injected");

    // A shell would run these in the working folder, so the scratch folder becomes it.
    const auto previousFolder = juce::File::getCurrentWorkingDirectory();
    folder.setAsCurrentWorkingDirectory();

    const juce::String names[] = { "$(touch injected)", "`touch injected`", "quote\";touch injected;\"" };

    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        const auto target = folder.getChildFile (name);
        ASSERT_TRUE (morwendal::FolderOpener::startDetached ({ "touch", target.getFullPathName() }));

        // The program runs detached: nothing tells this process when it has finished, but the
        // file it creates does.
        EXPECT_TRUE (tessarine::test::waitUntil ([&] { return target.existsAsFile(); },
                                                 "the detached program to create its file"));
        EXPECT_FALSE (injected.exists());
    }

    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 3);
    previousFolder.setAsCurrentWorkingDirectory();
    folder.deleteRecursively();
}

TEST (FolderOpener, RefusesAnEmptyCommandLine)
{
    EXPECT_FALSE (morwendal::FolderOpener::startDetached ({}));
    EXPECT_FALSE (morwendal::FolderOpener::startDetached ({ "" }));
}
#endif
} // namespace
