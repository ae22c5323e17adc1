// A preset save that fails in the file system: the warning box names the file, the current preset
// stays, and nothing on disk changes. The failures are real ones, made so that they hold for root
// as well (the test command runs as root in CI, where permission bits stop no write).
#include "tests/presets/PresetTestFixture.h"

#include "engine/ParameterIds.h"
#include "engine/ProductConstants.h"

#include "tests/presets/ScopedFileSizeLimit.h"
#include "tests/support/MessageLoop.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <map>
#include <optional>

namespace
{
using namespace morwendal;
using tessarine::test::isPresetWarning;
using tessarine::test::LabelOfCase;
using tessarine::test::presetText;
using tessarine::test::saveFailureMessage;

// Moves this thread into a mount namespace of its own, once, whose mounts never reach the system.
bool privateMountsForThisThread()
{
    static const bool entered = unshare (CLONE_NEWNS) == 0
                                && mount ("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return entered;
}

// A folder holding one file, which then refuses every write. Root is refused by a read-only
// tmpfs mounted over the folder in a private mount namespace; another user by the folder's
// permissions. Where neither works (root without the right to mount) writes still succeed, which
// refusesWrites tells.
class ReadOnlyFolder
{
public:
    ReadOnlyFolder (const juce::File& folderToLock, const juce::String& fileName, const juce::String& content)
        : folder (folderToLock)
    {
        folder.createDirectory();
        if (geteuid() == 0)
        {
            if (! privateMountsForThisThread()
                || mount ("tessarine-locked", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=64k,mode=0755") != 0)
                return;
            mounted = true;
            folder.getChildFile (fileName).replaceWithText (content);
            mount ("none", folder.getFullPathName().toRawUTF8(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
        }
        else
        {
            folder.getChildFile (fileName).replaceWithText (content);
            folder.setReadOnly (true);
        }
    }

    ~ReadOnlyFolder()
    {
        if (mounted)
            umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
        else
            folder.setReadOnly (false);
    }

    bool refusesWrites() const
    {
        const auto probe = folder.getChildFile ("probe");
        if (! probe.create())
            return true;
        probe.deleteFile();
        return false;
    }

private:
    juce::File folder;
    bool mounted = false;

    JUCE_DECLARE_NON_COPYABLE (ReadOnlyFolder)
};

enum class Cause
{
    missingFolder,
    parentIsAPlainFile,
    readOnlyFolder,
    fullDisk,
    targetIsAFolderWithFiles,
};

struct FailingSave
{
    const char* label;
    Cause cause;
};

class FailedSave : public tessarine::test::PresetFixture, public ::testing::WithParamInterface<FailingSave>
{
protected:
    // Makes the cause real below the preset folder and returns the file to save.
    juce::File prepare (Cause cause)
    {
        switch (cause)
        {
            case Cause::missingFolder:
                return folder.getChildFile ("Nowhere/Lost.mwx");
            case Cause::parentIsAPlainFile:
                return writeFile ("Notes", "a plain file").getChildFile ("Hall.mwx");
            case Cause::readOnlyFolder:
                locked.emplace (folder.getChildFile ("Locked"), "Keep.mwx", original);
                return folder.getChildFile ("Locked/Keep.mwx");
            case Cause::fullDisk:
                return writeFile ("Keep.mwx", original);
            case Cause::targetIsAFolderWithFiles:
                EXPECT_TRUE (folder.getChildFile ("Hall.mwx").createDirectory());
                EXPECT_TRUE (folder.getChildFile ("Hall.mwx/inside.txt").replaceWithText ("kept"));
                return folder.getChildFile ("Hall.mwx");
        }
        return {};
    }

    // Every file and folder below the preset folder, with the content of each file.
    std::map<juce::String, juce::String> everythingBelowTheFolder() const
    {
        std::map<juce::String, juce::String> found;
        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, true))
            found[entry.getRelativePathFrom (folder)] = entry.isDirectory() ? "(folder)" : entry.loadFileAsString();
        return found;
    }

    const juce::String original = presetText ({ { "Size", 10.0f } });
    std::optional<ReadOnlyFolder> locked;
};

TEST_P (FailedSave, ShowsTheWarningNamingTheFileAndChangesNothing)
{
    const auto cause = GetParam().cause;
    const auto target = prepare (cause);
    if (locked.has_value() && ! locked->refusesWrites())
        GTEST_SKIP() << "no folder that refuses this user's writes can be made here";

    setPlain (kParameter_Size, 80.0f);
    takeChangeMessages();
    const auto before = everythingBelowTheFolder();

    {
        std::optional<tessarine::test::ScopedFileSizeLimit> diskFull;
        if (cause == Cause::fullDisk)
            diskFull.emplace (64);
        presets().savePreset (target);
    }

    EXPECT_EQ (everythingBelowTheFolder(), before) << "no file is changed, created or left behind";
    EXPECT_EQ (presets().getCurrentPresetPath(), kDefaultPresetPath);
    EXPECT_EQ (takeChangeMessages(), 0);
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_TRUE (isPresetWarning (alerts.front(), saveFailureMessage (target)));
}

INSTANTIATE_TEST_SUITE_P (
    SavePreset,
    FailedSave,
    ::testing::Values (FailingSave { "MissingFolder", Cause::missingFolder },
                       FailingSave { "ParentIsAPlainFile", Cause::parentIsAPlainFile },
                       FailingSave { "ReadOnlyFolder", Cause::readOnlyFolder },
                       FailingSave { "FullDisk", Cause::fullDisk },
                       FailingSave { "FinalReplaceFailsOnAFolderWithFiles", Cause::targetIsAFolderWithFiles }),
    LabelOfCase());

class PresetSave : public tessarine::test::PresetFixture
{
};

// Once the disk has room again the same save replaces the file as any save does, with no box.
TEST_F (PresetSave, SucceedsWithoutAWarningOnceTheDiskHasRoomAgain)
{
    const auto file = writeFile ("Keep.mwx", presetText ({ { "Size", 10.0f } }));
    {
        const tessarine::test::ScopedFileSizeLimit diskFull (64);
        presets().savePreset (file);
    }
    ASSERT_EQ (alerts.size(), 1u);
    takeChangeMessages();

    setPlain (kParameter_Size, 80.0f);
    presets().savePreset (file);

    EXPECT_EQ (alerts.size(), 1u) << "a successful save shows nothing";
    EXPECT_EQ (presets().getCurrentPresetPath(), file.getFullPathName());
    EXPECT_EQ (takeChangeMessages(), 1);
    const auto saved = juce::parseXML (file);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("product"), kProductName);
    const auto* parameters = saved->getChildByName ("Parameters");
    ASSERT_NE (parameters, nullptr);
    const auto* size = parameters->getChildByAttribute ("id", kParameter_Size);
    ASSERT_NE (size, nullptr);
    EXPECT_EQ (size->getDoubleAttribute ("value"), 80.0);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// The real box: the framework's alert window, open while the save has long returned.
TEST_F (PresetSave, FailureRaisesTheFrameworksBoxWithoutWaitingForIt)
{
    presets().setAlertPresenter (nullptr);
    const auto target = folder.getChildFile ("Nowhere/Lost.mwx");

    presets().savePreset (target);

    juce::AlertWindow* box = nullptr;
    ASSERT_TRUE (tessarine::test::waitUntil ([&box] { return (box = tessarine::test::findOpenAlertWindow()) != nullptr; },
                                             "the warning box to open"));
    EXPECT_TRUE (box->isCurrentlyModal());
    EXPECT_EQ (box->getName(), "Morwendal Tessarine v2");
    EXPECT_EQ (box->getDescription(), "Morwendal Tessarine v2. " + saveFailureMessage (target));
    EXPECT_EQ (tessarine::test::buttonTextsOf (*box), juce::StringArray ("OK"));

    box->exitModalState (0);
    EXPECT_TRUE (tessarine::test::waitUntil ([] { return tessarine::test::findOpenAlertWindow() == nullptr; },
                                            "the warning box to close"));
    EXPECT_EQ (presets().getCurrentPresetPath(), kDefaultPresetPath);
}
} // namespace
