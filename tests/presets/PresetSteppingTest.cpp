// Previous and next through the current preset's folder: sorted by the platform's file order,
// wrapping at both ends, falling back to the default preset when the current one is not there.
#include "tests/presets/PresetTestFixture.h"

#include "engine/ParameterIds.h"
#include "engine/ProductConstants.h"

namespace
{
using namespace morwendal;
using tessarine::test::PresetFixture;
using tessarine::test::presetText;
using tessarine::test::LabelOfCase;

// Each preset sets "Size" to its own value, so the value tells which file was loaded.
const std::pair<const char*, float> folderContents[] = {
    { "beta.mwx", 2.0f }, { "Gamma.mwx", 3.0f }, { "alpha.mwx", 1.0f }, { "Delta.mwx", 4.0f },
};

// Four presets and three decoys in one folder. The decoys hold sizes of their own, 99 and 98, or
// are a folder, so picking one up would show in the list or in the value.
class PresetStepping : public PresetFixture
{
protected:
    PresetStepping()
    {
        for (const auto& [name, size] : folderContents)
            writeFile (name, presetText ({ { "Size", size } }));
        // Not presets: another extension, a folder with the preset extension, upper-case extension.
        writeFile ("notes.txt", presetText ({ { "Size", 99.0f } }));
        // The extension is compared with case, so this one is not listed.
        writeFile ("Loud.MWX", presetText ({ { "Size", 98.0f } }));
        folder.getChildFile ("Folder.mwx").createDirectory();
    }

    ~PresetStepping() override
    {
        // The default preset lies outside the fixture's folder, so the base class does not remove
        // it. Going two levels up also takes away the folder a test created for it.
        defaultPreset().getParentDirectory().getParentDirectory().deleteRecursively();
    }

    static juce::File defaultPreset() { return juce::File (kDefaultPresetPath); }

    juce::String currentName() { return presets().getCurrentPresetName(); }
};

TEST_F (PresetStepping, ListsOnlyPresetFilesOfTheCurrentFolder)
{
    // The list follows the current preset's folder, so a preset from there has to be loaded first.
    presets().loadPreset (folder.getChildFile ("beta.mwx"));
    EXPECT_EQ (sortedPresetNames(), "Delta.mwx,Gamma.mwx,alpha.mwx,beta.mwx");
}

// "size" is the value stored in the "to" file, which proves that the file was read and not just
// named.
struct Step
{
    const char* from;
    bool next;
    const char* to;
    float size;
};

class PresetStep : public PresetStepping, public ::testing::WithParamInterface<Step>
{
};

// Upper case sorts before lower case: Delta, Gamma, alpha, beta.
TEST_P (PresetStep, LoadsTheNeighbourInSortedOrder)
{
    const auto& step = GetParam();
    presets().loadPreset (folder.getChildFile (step.from));
    // Stops here if the starting preset did not load, because the step would then begin somewhere
    // else.
    ASSERT_EQ (currentName(), juce::File::createFileWithoutCheckingPath (step.from).getFileNameWithoutExtension());
    takeChangeMessages();

    step.next ? presets().loadNextPreset() : presets().loadPreviousPreset();

    EXPECT_EQ (presets().getCurrentPresetPath(), folder.getChildFile (step.to).getFullPathName());
    EXPECT_EQ (plain (kParameter_Size), step.size);
    EXPECT_EQ (takeChangeMessages(), 1);
}

// Covers both wraps: next from beta, the last, gives Delta, and previous from Delta, the first,
// gives beta. Next from Gamma crosses from upper to lower case.
INSTANTIATE_TEST_SUITE_P (Folder,
                          PresetStep,
                          ::testing::Values (Step { "Delta.mwx", true, "Gamma.mwx", 3.0f },
                                             Step { "Gamma.mwx", true, "alpha.mwx", 1.0f },
                                             Step { "beta.mwx", true, "Delta.mwx", 4.0f },
                                             Step { "Delta.mwx", false, "beta.mwx", 2.0f },
                                             Step { "alpha.mwx", false, "Gamma.mwx", 3.0f }));

TEST_F (PresetStepping, DeletedCurrentPresetFallsBackToTheDefault)
{
    const auto current = folder.getChildFile ("Gamma.mwx");
    presets().loadPreset (current);
    // The manager still names the deleted file, so stepping cannot find its place in the list.
    ASSERT_TRUE (current.deleteFile());

    // No default preset on disk: nothing happens.
    setPlain (kParameter_Size, 50.0f);
    // Empties the count, so the zero below covers the step alone.
    takeChangeMessages();
    presets().loadNextPreset();
    EXPECT_EQ (presets().getCurrentPresetPath(), current.getFullPathName());
    EXPECT_EQ (plain (kParameter_Size), 50.0f);
    EXPECT_EQ (takeChangeMessages(), 0);

    ASSERT_TRUE (defaultPreset().getParentDirectory().createDirectory());
    // Decay appears in no preset of the folder, so 11 comes from the default preset.
    ASSERT_TRUE (defaultPreset().replaceWithText (presetText ({ { "Size", 30.0f }, { "Decay", 11.0f } })));
    for (const bool next : { true, false })
    {
        // Loading alpha again in each round moves the current path off the default, where the
        // round before left it.
        presets().loadPreset (folder.getChildFile ("alpha.mwx"));
        // Renaming takes the current preset out of the list without telling the manager. It is
        // moved back at the end of the round so that the next one can load it.
        folder.getChildFile ("alpha.mwx").moveFileTo (folder.getChildFile ("moved.txt"));
        next ? presets().loadNextPreset() : presets().loadPreviousPreset();
        EXPECT_EQ (presets().getCurrentPresetPath(), defaultPreset().getFullPathName());
        EXPECT_EQ (presets().getCurrentPresetName(), "Default");
        EXPECT_EQ (plain (kParameter_Decay), 11.0f);
        folder.getChildFile ("moved.txt").moveFileTo (folder.getChildFile ("alpha.mwx"));
    }
}

TEST_F (PresetStepping, SinglePresetFolderReloadsTheCurrentPreset)
{
    // A subfolder of its own, so the fixture's other presets are not neighbours.
    const auto single = folder.getChildFile ("Only").getChildFile ("Only.mwx");
    single.getParentDirectory().createDirectory();
    single.replaceWithText (presetText ({ { "Size", 77.0f } }));
    presets().loadPreset (single);

    for (const bool next : { true, false })
    {
        // With one entry, both directions wrap to the same file. It is read again, so 5 turns back
        // into 77, and a message is sent although the path does not change.
        setPlain (kParameter_Size, 5.0f);
        takeChangeMessages();
        next ? presets().loadNextPreset() : presets().loadPreviousPreset();
        EXPECT_EQ (plain (kParameter_Size), 77.0f);
        EXPECT_EQ (presets().getCurrentPresetPath(), single.getFullPathName());
        EXPECT_EQ (takeChangeMessages(), 1);
    }
}
} // namespace
