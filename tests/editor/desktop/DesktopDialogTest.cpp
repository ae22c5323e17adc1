// The preset bar's load and save dialogs as most Linux desktops show them: the framework runs the
// zenity or kdialog program when one is installed. Here both are played by a script that each
// test writes and puts first on PATH; it records how the framework started it and answers with a
// path or cancels. The framework checks once per process whether such a program exists, so these
// tests are a program of their own, apart from the tests of the framework's own dialog window.
#include "presets/PresetController.h"

#include "engine/ParameterIds.h"
#include "engine/ProductConstants.h"

#include "tests/presets/PresetTestFixture.h"
#include "tests/support/MessageLoop.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace morwendal;
using tessarine::test::presetText;
using tessarine::test::waitUntil;

using Arguments = std::vector<std::string>;

// An environment variable set or cleared for as long as this lives.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* nameToSet, const char* value) : name (nameToSet)
    {
        if (const auto* previousValue = std::getenv (name))
            previous = previousValue;
        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }

    ~ScopedEnvironmentVariable()
    {
        if (previous.has_value())
            setenv (name, previous->c_str(), 1);
        else
            unsetenv (name);
    }

    ScopedEnvironmentVariable (const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator= (const ScopedEnvironmentVariable&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

// Records every run (its process id, working folder and arguments, NUL-separated), then prints
// the answer the test left, as the real programs print the chosen path, or exits with nothing
// printed, as they do when cancelled. It only ever passes its arguments on as data.
constexpr const char* standInScript = R"script(#!/bin/sh
here=${0%/*}
printf '%s\0' "$$" "$(pwd -P)" "$@" > "$here/run.part"
mv "$here/run.part" "$here/run"
if [ -f "$here/answer" ]; then
    cat "$here/answer"
    exit 0
fi
exit 1
)script";

// A stand-in for the desktop's dialog program, first on PATH while it lives. The framework picks
// kdialog over zenity in a KDE session, so that variable is set for kdialog and cleared for
// zenity, whatever the machine has installed. Everything the framework changes for the program
// (the working folder, WINDOWID) is put back afterwards.
class StandInDialogProgram
{
public:
    struct Run
    {
        juce::String workingFolder;
        Arguments arguments;
    };

    explicit StandInDialogProgram (const juce::String& programName)
        : folder (juce::File ("~/stand-in programs").getChildFile (programName)),
          path ("PATH", (folder.getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", {})).toRawUTF8()),
          kdeSession ("KDE_FULL_SESSION", programName == "kdialog" ? "true" : nullptr),
          windowId ("WINDOWID", nullptr)
    {
        const auto program = folder.getChildFile (programName);
        EXPECT_FALSE (folder.getFullPathName().containsChar (':'));
        EXPECT_TRUE (folder.createDirectory());
        EXPECT_TRUE (program.replaceWithText (standInScript, false, false, "\n"));
        EXPECT_TRUE (program.setExecutePermission (true));
    }

    ~StandInDialogProgram()
    {
        workingFolder.setAsCurrentWorkingDirectory();
        folder.getParentDirectory().deleteRecursively();
    }

    void answerWith (const juce::File& file) { EXPECT_TRUE (answer().replaceWithText (file.getFullPathName() + "\n")); }
    void answerCancel() { EXPECT_TRUE (answer().deleteFile()); }

    // Waits until the program has run and the framework has taken its answer: the framework
    // reaps the finished program on the message thread and calls the dialog's callback in the
    // same step, so once the process is gone the callback has run.
    std::optional<Run> waitForRun()
    {
        const auto record = folder.getChildFile ("run");
        if (! waitUntil ([&record] { return record.existsAsFile(); }, "the stand-in program to record its run"))
            return std::nullopt;

        juce::MemoryBlock bytes;
        record.loadFileAsData (bytes);
        record.deleteFile();
        std::vector<std::string> fields;
        const auto* text = static_cast<const char*> (bytes.getData());
        for (size_t start = 0, end = 0; end < bytes.getSize(); ++end)
            if (text[end] == '\0')
            {
                fields.emplace_back (text + start, end - start);
                start = end + 1;
            }
        if (fields.size() < 2)
            return std::nullopt;

        const auto pid = (pid_t) std::stol (fields[0]);
        if (! waitUntil ([pid] { return kill (pid, 0) != 0 && errno == ESRCH; }, "the framework to reap the stand-in program"))
            return std::nullopt;
        return Run { juce::String (fields[1]), Arguments (fields.begin() + 2, fields.end()) };
    }

private:
    juce::File answer() const { return folder.getChildFile ("answer"); }

    const juce::File folder;
    const juce::File workingFolder { juce::File::getCurrentWorkingDirectory() };
    const ScopedEnvironmentVariable path, kdeSession, windowId;
};

// How a dialog is opened: a plain click on the name (at the current preset), or a click on the
// load button (at the preset root) or on the save button.
enum class Opening
{
    nameClick,
    loadButton,
    saveButton,
};

// The preset bar on a plain parent, its processor's preset folders, and a stand-in dialog program.
class DesktopDialog : public tessarine::test::PresetFixture
{
protected:
    void useProgram (const juce::String& name)
    {
        program = std::make_unique<StandInDialogProgram> (name);
        ASSERT_TRUE (juce::FileChooser::isPlatformDialogAvailable()) << "the framework does not see the stand-in " << name;
        ASSERT_TRUE (user.createDirectory());
        ASSERT_TRUE (presetRoot.getChildFile ("Factory").createDirectory());
        bar = std::make_unique<PresetController> (parent, presets(), 454);
    }

    void TearDown() override
    {
        bar.reset();
        program.reset();
        presetRoot.getParentDirectory().getParentDirectory().deleteRecursively();
    }

    void open (Opening opening)
    {
        if (opening == Opening::nameClick)
            bar->openLoadPresetDialog (true);
        else if (auto* button = dynamic_cast<juce::Button*> (parent.getChildComponent (opening == Opening::loadButton ? 3 : 4)))
            button->triggerClick();
        else
            ADD_FAILURE() << "the bar has no such button";
    }

    // Opens a dialog that the stand-in answers with the file, or cancels when the file is null,
    // and returns how the stand-in was run once the answer has been taken.
    std::optional<StandInDialogProgram::Run> openAndAnswer (Opening opening, const juce::File& answer)
    {
        if (answer == juce::File())
            program->answerCancel();
        else
            program->answerWith (answer);
        open (opening);
        return program->waitForRun();
    }

    static juce::File writePreset (const juce::File& file, float size)
    {
        EXPECT_TRUE (file.getParentDirectory().createDirectory());
        EXPECT_TRUE (file.replaceWithText (presetText ({ { kParameter_Size, size } })));
        return file;
    }

    const juce::File presetRoot { kProductPresetPath };
    const juce::File user { presetRoot.getChildFile ("User") };
    juce::Component parent;
    std::unique_ptr<StandInDialogProgram> program;
    std::unique_ptr<PresetController> bar;
};

// What the framework passes on for each dialog the bar opens, written out per program.
struct AskedDialog
{
    const char* label;
    juce::String current;
    Opening opening;
    juce::String workingFolder; // checked where the program opens in its working folder (zenity)
    Arguments arguments;
};

std::string fullPath (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

class DesktopDialogRequests : public DesktopDialog
{
protected:
    // Opens each dialog, lets the stand-in cancel it, and checks what it was asked and that the
    // cancel changed nothing.
    void checkRequests (const std::vector<AskedDialog>& dialogs)
    {
        for (const auto& dialog : dialogs)
        {
            SCOPED_TRACE (dialog.label);
            presets().setCurrentPresetPath (dialog.current);
            takeChangeMessages();
            const auto values = allPlainValues();
            const auto filesBefore = presetRoot.findChildFiles (juce::File::findFilesAndDirectories, true);

            const auto run = openAndAnswer (dialog.opening, {});
            ASSERT_TRUE (run.has_value()) << "the stand-in did not run, or the framework did not take its answer";
            EXPECT_EQ (run->arguments, dialog.arguments);
            if (dialog.workingFolder.isNotEmpty())
                EXPECT_EQ (run->workingFolder, dialog.workingFolder);

            EXPECT_EQ (presets().getCurrentPresetPath(), dialog.current) << "a cancel loads or saves nothing";
            EXPECT_EQ (takeChangeMessages(), 0);
            EXPECT_EQ (allPlainValues(), values);
            EXPECT_EQ (presetRoot.findChildFiles (juce::File::findFilesAndDirectories, true), filesBefore);
            EXPECT_TRUE (alerts.empty());
        }
    }
};

TEST_F (DesktopDialogRequests, ZenityGetsTheTitleModeFilterAndStartOfEachDialog)
{
    ASSERT_NO_FATAL_FAILURE (useProgram ("zenity"));
    const auto hall = writePreset (user.getChildFile ("Hall.mwx"), 20.0f);
    writePreset (user.getChildFile ("Plate.mwx"), 30.0f);
    const auto mine = writePreset (folder.getChildFile ("Mine.mwx"), 40.0f);

    const auto load = [] (const char* fileName) {
        return Arguments { "--file-selection", "--title=Load Preset", "--file-filter=*.mwx", std::string ("--filename=") + fileName };
    };
    const auto save = [] (const char* fileName) {
        return Arguments { "--file-selection", "--title=Save Preset", "--save", "--file-filter=*.mwx", std::string ("--filename=") + fileName };
    };

    // zenity opens in its working folder and proposes the file name; the framework passes the
    // root folder's own name as the file name.
    checkRequests ({
        { "load at the current preset", hall.getFullPathName(), Opening::nameClick, user.getFullPathName(), load ("Hall.mwx") },
        { "load at the preset root", hall.getFullPathName(), Opening::loadButton, presetRoot.getFullPathName(), load ("Presets") },
        { "save the default factory preset", kDefaultPresetPath, Opening::saveButton, user.getFullPathName(), save ("Default.mwx") },
        { "save a factory preset saved before", presetRoot.getChildFile ("Factory/Plate.mwx").getFullPathName(), Opening::saveButton, user.getFullPathName(), save ("Plate.mwx") },
        { "save another preset", mine.getFullPathName(), Opening::saveButton, folder.getFullPathName(), save ("Mine.mwx") },
    });
}

TEST_F (DesktopDialogRequests, KdialogGetsTheTitleModeFilterAndStartOfEachDialog)
{
    ASSERT_NO_FATAL_FAILURE (useProgram ("kdialog"));
    const auto hall = writePreset (user.getChildFile ("Hall.mwx"), 20.0f);
    const auto plate = writePreset (user.getChildFile ("Plate.mwx"), 30.0f);
    const auto mine = writePreset (folder.getChildFile ("Mine.mwx"), 40.0f);

    const auto load = [] (const juce::File& start) {
        return Arguments { "--title=Load Preset", "--getopenfilename", fullPath (start), "(*.mwx)" };
    };
    const auto save = [] (const juce::File& start) {
        return Arguments { "--title=Save Preset", "--getsavefilename", fullPath (start), "(*.mwx)" };
    };

    // kdialog gets one start path: the proposed file where it exists, else its folder.
    checkRequests ({
        { "load at the current preset", hall.getFullPathName(), Opening::nameClick, {}, load (hall) },
        { "load at the preset root", hall.getFullPathName(), Opening::loadButton, {}, load (presetRoot) },
        { "save the default factory preset", kDefaultPresetPath, Opening::saveButton, {}, save (user) },
        { "save a factory preset saved before", presetRoot.getChildFile ("Factory/Plate.mwx").getFullPathName(), Opening::saveButton, {}, save (plate) },
        { "save another preset", mine.getFullPathName(), Opening::saveButton, {}, save (mine) },
    });
}

class DesktopDialogAnswers : public DesktopDialog, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override { useProgram (GetParam()); }
};

TEST_P (DesktopDialogAnswers, LoadTakesExactlyTheAnsweredFile)
{
    const auto hall = writePreset (user.getChildFile ("Hall.mwx"), 20.0f);
    const auto other = writePreset (folder.getChildFile ("Other Room.mwx"), 70.0f);

    for (const auto opening : { Opening::nameClick, Opening::loadButton })
    {
        presets().loadPreset (hall);
        takeChangeMessages();
        ASSERT_TRUE (openAndAnswer (opening, other).has_value());
        EXPECT_EQ (presets().getCurrentPresetPath(), other.getFullPathName());
        EXPECT_EQ (plain (kParameter_Size), 70.0f);
        EXPECT_EQ (takeChangeMessages(), 1);
    }
}

TEST_P (DesktopDialogAnswers, SaveWritesExactlyTheAnsweredFile)
{
    setPlain (kParameter_Size, 33.0f);
    const auto answered = folder.getChildFile ("Saved Elsewhere.mwx");

    ASSERT_TRUE (openAndAnswer (Opening::saveButton, answered).has_value());

    EXPECT_EQ (presets().getCurrentPresetPath(), answered.getFullPathName());
    EXPECT_EQ (takeChangeMessages(), 1);
    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << "nothing is written where the dialog started";
    presets().setCurrentPresetPath (kDefaultPresetPath);
    setPlain (kParameter_Size, 90.0f);
    presets().loadPreset (answered);
    EXPECT_EQ (plain (kParameter_Size), 33.0f);
    EXPECT_TRUE (alerts.empty());
}

// A path that a shell would expand or split reaches the program, and comes back, as it is.
TEST_P (DesktopDialogAnswers, PathsWithSpacesQuotesAndCommandsArePassedAsData)
{
    const auto hostileFolder = folder.getChildFile ("Tom's \"big\" $(touch injected) hall");
    const auto current = writePreset (hostileFolder.getChildFile ("`touch injected` $HOME; 'x'.mwx"), 20.0f);
    const auto answered = hostileFolder.getChildFile ("$(touch injected) \"new\" | x.mwx");
    presets().loadPreset (current);
    takeChangeMessages();

    const auto run = openAndAnswer (Opening::saveButton, answered);
    ASSERT_TRUE (run.has_value());
    const auto passed = std::string (GetParam()) == "zenity" ? "--filename=" + current.getFileName().toStdString()
                                                            : fullPath (current);
    EXPECT_EQ (std::count (run->arguments.begin(), run->arguments.end(), passed), 1) << passed;
    if (std::string (GetParam()) == "zenity")
        EXPECT_EQ (run->workingFolder, hostileFolder.getFullPathName());

    EXPECT_TRUE (answered.existsAsFile());
    EXPECT_EQ (presets().getCurrentPresetPath(), answered.getFullPathName());

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_TRUE (home.findChildFiles (juce::File::findFilesAndDirectories, true, "injected*").isEmpty());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("injected").exists());
}

// On a fresh install nothing creates the user folder; a save into it fails with the warning.
TEST_P (DesktopDialogAnswers, AnAnswerThatCannotBeWrittenShowsTheWarning)
{
    ASSERT_TRUE (user.deleteRecursively());
    const auto answered = user.getChildFile ("Default.mwx");

    ASSERT_TRUE (openAndAnswer (Opening::saveButton, answered).has_value());

    EXPECT_FALSE (user.exists());
    EXPECT_EQ (presets().getCurrentPresetPath(), kDefaultPresetPath);
    EXPECT_EQ (takeChangeMessages(), 0);
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_TRUE (tessarine::test::isPresetWarning (alerts.front(), tessarine::test::saveFailureMessage (answered)));
}

INSTANTIATE_TEST_SUITE_P (Programs, DesktopDialogAnswers, ::testing::Values ("zenity", "kdialog"),
                          [] (const ::testing::TestParamInfo<const char*>& info) { return std::string (info.param); });
} // namespace
