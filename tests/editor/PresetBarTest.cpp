#include "tests/editor/EditorTestSupport.h"

#include "engine/ProductConstants.h"
#include "presets/FolderOpener.h"
#include "widgets/Morwendal_TextButton.h"

#include <vector>

namespace
{
using namespace tessarine::test;
namespace mw = morwendal;

constexpr int nameButton = 0;
constexpr int saveButton = 4;

class PresetBar : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // Inside the test program's private HOME: test programs run side by side share the
        // temporary folder, and two of them picking a free name there at the same moment would
        // step through, and delete, each other's presets.
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                     .getNonexistentChildFile ("presets", {}, false);
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override
    {
        closeAllDialogs();
        EditorFixture::TearDown();
        folder.deleteRecursively();
    }

    // A valid preset file of this product, written by another instance.
    juce::File writePreset (const juce::String& name, const juce::File& in)
    {
        MorwendalTemplateAudioProcessor writer;
        const auto file = in.getChildFile (name + ".mwx");
        writer.getPresetManager().savePreset (file);
        EXPECT_TRUE (file.existsAsFile());
        return file;
    }

    mw::PresetManager& presets() { return processor->getPresetManager(); }

    // Whether the name button draws exactly what a name button holding this text draws.
    ::testing::AssertionResult showsName (const juce::String& name)
    {
        auto& shown = *innerWindow().getChildComponent (nameButton);
        mw::Morwendal_TextButton reference;
        reference.setBounds (shown.getLocalBounds());
        reference.setText (name);
        if (sameImage (snapshot (shown), snapshot (reference)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the name button does not show \"" << name << "\"";
    }

    // The bar hears of a new current preset through a change message, delivered later on the
    // message thread: waits until the name button shows it.
    ::testing::AssertionResult nameBecomes (const juce::String& name)
    {
        return waitUntil ([&] { return static_cast<bool> (showsName (name)); },
                          "the name button to show \"" + name.toStdString() + "\"");
    }

    // Checks a name that an action must leave alone, once every change message has arrived.
    ::testing::AssertionResult nameStays (const juce::String& name)
    {
        const auto delivered = deliverPostedMessages();
        return delivered ? showsName (name) : delivered;
    }

    // A mouse press and release on a child of the window, through the window's peer. The
    // framework delivers both before this returns, and the buttons fire on the press.
    void click (int child, juce::ModifierKeys modifiers = {}, int button = juce::ModifierKeys::leftButtonModifier)
    {
        auto& outer = *editor;
        if (! outer.isOnDesktop())
            outer.addToDesktop (0);
        auto* peer = outer.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto centre = innerWindow().getChildComponent (child)->getBounds().getCentre().toFloat();
        const auto down = modifiers.withFlags (button);
        const auto now = juce::Time::currentTimeMillis();
        // Mouse events take the keyboard modifiers from the framework's record of the keyboard.
        juce::ModifierKeys::currentModifiers = modifiers;
        using Source = juce::MouseInputSource;
        peer->handleMouseEvent (Source::InputSourceType::mouse, centre, down, Source::defaultPressure,
                                Source::defaultOrientation, now);
        peer->handleMouseEvent (Source::InputSourceType::mouse, centre, modifiers, Source::defaultPressure,
                                Source::defaultOrientation, now + 10);
        juce::ModifierKeys::currentModifiers = {};
    }

    static std::vector<juce::FileChooserDialogBox*> openDialogs()
    {
        std::vector<juce::FileChooserDialogBox*> dialogs;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)))
                dialogs.push_back (dialog);
        return dialogs;
    }

    static juce::FileBrowserComponent* browserOf (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (child))
                return browser;
            if (auto* found = browserOf (*child))
                return found;
        }
        return nullptr;
    }

    // The framework hands a dialog's result to its owner later on the message thread, and
    // deletes the dialog just before: once it has gone, the owner has loaded or saved.
    static ::testing::AssertionResult dialogsClosed()
    {
        return waitUntil ([] { return openDialogs().empty(); }, "the dialog to close");
    }

    // Ends the only open dialog as its OK (1) or Cancel (0) button would.
    static void finishDialog (int result)
    {
        const auto dialogs = openDialogs();
        ASSERT_EQ (dialogs.size(), 1u);
        dialogs.front()->exitModalState (result);
        ASSERT_TRUE (dialogsClosed());
    }

    static void closeAllDialogs()
    {
        for (auto* dialog : openDialogs())
            dialog->exitModalState (0);
        EXPECT_TRUE (dialogsClosed());
    }

    juce::File folder;
};

TEST_F (PresetBar, TheNameFollowsLoadSaveSteppingAndHostStateRestores)
{
    const auto brightHall = writePreset ("Bright Hall", folder);
    const auto darkRoom = writePreset ("Dark Room", folder);
    openEditor();
    EXPECT_TRUE (showsName ("Default"));

    presets().loadPreset (brightHall);
    EXPECT_TRUE (nameBecomes ("Bright Hall"));

    presets().loadNextPreset();
    EXPECT_TRUE (nameBecomes ("Dark Room"));

    presets().savePreset (folder.getChildFile ("Mine.mwx"));
    EXPECT_TRUE (nameBecomes ("Mine"));

    // A host project saved with another preset current.
    juce::MemoryBlock state;
    {
        MorwendalTemplateAudioProcessor other;
        other.getPresetManager().setCurrentPresetPath (darkRoom.getFullPathName());
        other.getStateInformation (state);
    }
    processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_TRUE (nameBecomes ("Dark Room"));

    // One restored without a preset path leaves the name alone.
    juce::XmlElement withoutPath (mw::kManufacturer);
    withoutPath.addChildElement (processor->getValueTreeState().copyState().createXml().release());
    presets().restoreStateXml (&withoutPath);
    EXPECT_TRUE (nameStays ("Dark Room"));
}

TEST_F (PresetBar, PreviousAndNextButtonsStepThroughTheFolder)
{
    const auto first = writePreset ("A", folder);
    writePreset ("B", folder);
    presets().loadPreset (first);
    openEditor();

    click (2); // next
    EXPECT_TRUE (nameBecomes ("B"));
    click (2);
    EXPECT_TRUE (nameBecomes ("A"));
    click (1); // previous
    EXPECT_TRUE (nameBecomes ("B"));
}

// Folders whose names a shell would turn into commands.
const char* const hostileFolderNames[] = {
    "$(touch injected)",
    "`touch injected`",
    "say \"hi\" $HOME",
};

TEST_F (PresetBar, CtrlClickOnTheNameOpensThePresetsFolderWithoutAShell)
{
    std::vector<juce::StringArray> started;
    mw::FolderOpener::setLauncher ([&started] (const juce::StringArray& arguments)
    {
        started.push_back (arguments);
        return true;
    });

    openEditor();
    for (const auto* name : hostileFolderNames)
    {
        SCOPED_TRACE (name);
        const auto hostile = folder.getChildFile (name);
        ASSERT_TRUE (hostile.createDirectory());
        const auto preset = writePreset ("Hall", hostile);

        struct Case
        {
            juce::File current;
            juce::ModifierKeys modifiers;
            juce::File opened;
        };
        const Case cases[] = {
            { preset, juce::ModifierKeys::ctrlModifier, hostile },
            { preset, juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier, hostile },
            { hostile.getChildFile ("missing.mwx"), juce::ModifierKeys::ctrlModifier, hostile },
            { hostile, juce::ModifierKeys::ctrlModifier, hostile },
        };

        for (const auto& c : cases)
        {
            started.clear();
            presets().setCurrentPresetPath (c.current.getFullPathName());
            click (nameButton, c.modifiers);
            ASSERT_EQ (started.size(), 1u) << c.current.getFullPathName();
            EXPECT_EQ (started.front(), juce::StringArray (juce::String ("xdg-open"), c.opened.getFullPathName()));
        }
    }
    EXPECT_TRUE (openDialogs().empty()) << "Ctrl-click opens no dialog";

    // Neither the preset nor its folder exists: nothing is started.
    started.clear();
    presets().setCurrentPresetPath (folder.getChildFile ("gone/Hall.mwx").getFullPathName());
    click (nameButton, juce::ModifierKeys::ctrlModifier);
    EXPECT_TRUE (started.empty());

    mw::FolderOpener::setLauncher ({});
    EXPECT_FALSE (folder.getChildFile ("injected").exists());
}

class PresetDialogs : public PresetBar
{
protected:
    void SetUp() override
    {
        // Where zenity or kdialog is installed the framework shows them instead of its own
        // dialog window, which these tests drive.
        if (juce::FileChooser::isPlatformDialogAvailable())
            GTEST_SKIP() << "a desktop file dialog program is installed";
        PresetBar::SetUp();
        presetRoot = juce::File (mw::kProductPresetPath);
        ASSERT_TRUE (presetRoot.getChildFile ("Factory").createDirectory());
        ASSERT_TRUE (presetRoot.getChildFile ("User").createDirectory());
    }

    void TearDown() override
    {
        PresetBar::TearDown();
        presetRoot.deleteRecursively();
    }

    // The only open dialog: its title, its folder and the file it proposes.
    struct Shown
    {
        juce::String title;
        juce::File folder;
        juce::File proposed;
        bool saveMode;
        juce::FileBrowserComponent* browser;
    };

    Shown shownDialog()
    {
        const auto dialogs = openDialogs();
        EXPECT_EQ (dialogs.size(), 1u);
        if (dialogs.size() != 1)
            return {};
        auto* browser = browserOf (*dialogs.front());
        EXPECT_NE (browser, nullptr);
        if (browser == nullptr)
            return {};
        EXPECT_TRUE (browser->isFileSuitable (juce::File ("/x/a.mwx")));
        EXPECT_FALSE (browser->isFileSuitable (juce::File ("/x/a.xml")));
        return { dialogs.front()->getName(), browser->getRoot(), browser->getSelectedFile (0), browser->isSaveMode(), browser };
    }

    juce::File presetRoot;
};

TEST_F (PresetDialogs, ClicksOnTheNameOpenTheLoadDialogAtTheCurrentPresetOrTheRoot)
{
    const auto hall = writePreset ("Hall", presetRoot.getChildFile ("User"));
    presets().loadPreset (hall);
    openEditor();

    for (const auto button : { juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::rightButtonModifier })
    {
        click (nameButton, {}, button);
        const auto shown = shownDialog();
        EXPECT_EQ (shown.title, "Load Preset");
        EXPECT_FALSE (shown.saveMode);
        EXPECT_EQ (shown.folder, hall.getParentDirectory());
        EXPECT_EQ (shown.proposed, hall);
        finishDialog (0);
    }

    for (const auto modifiers : { juce::ModifierKeys (juce::ModifierKeys::altModifier),
                                  juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier) })
    {
        click (nameButton, modifiers);
        const auto shown = shownDialog();
        EXPECT_EQ (shown.title, "Load Preset");
        EXPECT_EQ (shown.folder, presetRoot);
        finishDialog (0);
    }

    // The load button opens it at the root as well.
    click (3);
    EXPECT_EQ (shownDialog().folder, presetRoot);
    finishDialog (0);
    EXPECT_TRUE (nameStays ("Hall")) << "cancelled dialogs change nothing";
}

TEST_F (PresetDialogs, OnlyTheLastOpenedLoadDialogLoads)
{
    const auto user = presetRoot.getChildFile ("User");
    const auto hall = writePreset ("Hall", user);
    writePreset ("Room", presetRoot);
    presets().loadPreset (hall);
    openEditor();

    click (nameButton); // at the current preset
    // While that dialog is modal the bar still gets the load button's click, as from a native
    // dialog program; the new dialog, at the root, replaces the first.
    auto* loadButton = dynamic_cast<juce::Button*> (innerWindow().getChildComponent (3));
    ASSERT_NE (loadButton, nullptr);
    loadButton->triggerClick(); // posted to the message thread
    ASSERT_TRUE (deliverPostedMessages());
    auto shown = shownDialog();
    EXPECT_EQ (shown.folder, presetRoot);

    shown.browser->setFileName ("Room.mwx");
    finishDialog (1);
    EXPECT_TRUE (nameBecomes ("Room"));
    EXPECT_EQ (presets().getCurrentPresetPath(), presetRoot.getChildFile ("Room.mwx").getFullPathName());
}

TEST_F (PresetDialogs, SaveProposesAFactoryPresetUnderItsOwnNameInTheUserFolder)
{
    struct Case
    {
        juce::String current;
        juce::File proposed;
    };
    const Case cases[] = {
        { mw::kDefaultPresetPath, presetRoot.getChildFile ("User/Default.mwx") },
        { presetRoot.getChildFile ("Factory/Plate.mwx").getFullPathName(), presetRoot.getChildFile ("User/Plate.mwx") },
        { folder.getChildFile ("Mine.mwx").getFullPathName(), folder.getChildFile ("Mine.mwx") },
    };

    openEditor();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.current);
        presets().setCurrentPresetPath (c.current);
        click (saveButton);
        const auto shown = shownDialog();
        EXPECT_EQ (shown.title, "Save Preset");
        EXPECT_TRUE (shown.saveMode);
        EXPECT_EQ (shown.proposed, c.proposed);

        // Accepting saves there and makes it the current preset.
        finishDialog (1);
        EXPECT_TRUE (c.proposed.existsAsFile());
        EXPECT_EQ (presets().getCurrentPresetPath(), c.proposed.getFullPathName());
        EXPECT_TRUE (nameBecomes (c.proposed.getFileNameWithoutExtension()));
    }
}
} // namespace
