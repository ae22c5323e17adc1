// What the plug-in does differently on Windows: the preset folder texts, the platform's file
// order and name matching when stepping through presets, the settings folder, and the embedded
// typeface registered with the system as a private font.
#include "engine/ParameterIds.h"
#include "engine/ProductConstants.h"
#include "presets/PreferenceManager.h"
#include "tests/presets/PresetTestFixture.h"
#include "widgets/Fonts.h"

#include <BinaryData.h>

#include <windows.h>

#include <cstring>

namespace
{
using namespace morwendal;
using tessarine::test::LabelOfCase;
using tessarine::test::PresetFixture;
using tessarine::test::presetText;

// `constant` is a reference, so a case reads the product's own string when the test runs, not a
// copy taken when the cases were listed.
struct PresetPath
{
    const char* label;
    const juce::String& constant;
    const char* text;
    const char* fullPath;
};

class WindowsPresetPaths : public ::testing::TestWithParam<PresetPath> {};

// The texts keep their "/" separators; the file class gives the Windows form.
TEST_P (WindowsPresetPaths, UseTheCommonFilesFolder)
{
    // The raw text is checked first, because the second check passes through `juce::File`, which
    // turns "C:/Program Files" into "C:\Program Files" and would hide a changed separator.
    EXPECT_EQ (GetParam().constant, GetParam().text);
    EXPECT_EQ (juce::File (GetParam().constant).getFullPathName(), GetParam().fullPath);
}

INSTANTIATE_TEST_SUITE_P (Constants, WindowsPresetPaths,
    ::testing::Values (
        PresetPath { "ProductPresetPath", kProductPresetPath,
                     "C:/Program Files/Common Files/Morwendal/Tessarine v2/Presets",
                     "C:\\Program Files\\Common Files\\Morwendal\\Tessarine v2\\Presets" },
        PresetPath { "DefaultPresetPath", kDefaultPresetPath,
                     "C:/Program Files/Common Files/Morwendal/Tessarine v2/Presets/Factory/Default.mwx",
                     "C:\\Program Files\\Common Files\\Morwendal\\Tessarine v2\\Presets\\Factory\\Default.mwx" }),
    LabelOfCase());

// Each preset sets "Size" to its own value, so the value tells which file was loaded.
const std::pair<const char*, float> folderContents[] = {
    { "beta.mwx", 2.0f }, { "Gamma.mwx", 3.0f }, { "alpha.mwx", 1.0f }, { "Delta.mwx", 4.0f }, { "Loud.MWX", 5.0f },
};

// Fills the fixture's folder with five presets in unsorted order and two decoys that must never be
// listed.
class WindowsPresetFolder : public PresetFixture
{
protected:
    WindowsPresetFolder()
    {
        for (const auto& [name, size] : folderContents)
            writeFile (name, presetText ({ { "Size", size } }));
        // Valid preset text under the wrong extension: if it were ever loaded, "Size" would be 99,
        // which no case expects.
        writeFile ("notes.txt", presetText ({ { "Size", 99.0f } }));
        // A directory whose name fits the preset pattern; the expected list leaves it out, so
        // matching by name alone is not enough.
        folder.getChildFile ("Folder.mwx").createDirectory();
    }
};

// File names match the pattern whatever their case, and sort ignoring case.
TEST_F (WindowsPresetFolder, ListsPresetsWhateverTheCaseOfTheirExtensionAndSortsIgnoringCase)
{
    presets().loadPreset (folder.getChildFile ("beta.mwx"));
    // Sorting by character code would put the capitals first: Delta, Gamma, Loud, alpha, beta.
    EXPECT_EQ (sortedPresetNames(), "alpha.mwx,beta.mwx,Delta.mwx,Gamma.mwx,Loud.MWX");
}

// One move from the preset `from`: forward if `next` is true, otherwise back, ending on `to`,
// whose "Size" is `size`.
struct Step
{
    const char* label;
    const char* from;
    bool next;
    const char* to;
    float size;
};

// The folder fixture is already a test class, so only the parameter interface is added;
// `TestWithParam` would bring in a second `Test` base.
class WindowsPresetStep : public WindowsPresetFolder, public ::testing::WithParamInterface<Step> {};

TEST_P (WindowsPresetStep, LoadsTheNeighbourInCaseInsensitiveOrder)
{
    const auto& step = GetParam();
    presets().loadPreset (folder.getChildFile (step.from));
    // Stops here if the starting preset did not load, since a step from anywhere else would say
    // nothing about its neighbour.
    ASSERT_EQ (presets().getCurrentPresetPath(), folder.getChildFile (step.from).getFullPathName());

    step.next ? presets().loadNextPreset() : presets().loadPreviousPreset();

    EXPECT_EQ (presets().getCurrentPresetPath(), folder.getChildFile (step.to).getFullPathName());
    // The path alone could change without the contents being applied; the value shows that the
    // file was really read.
    EXPECT_EQ (plain (kParameter_Size), step.size);
}

// The order is alpha, beta, Delta, Gamma, Loud. Forward from Loud therefore wraps to alpha with
// 1.0, and back from alpha wraps to Loud with 5.0.
INSTANTIATE_TEST_SUITE_P (Folder, WindowsPresetStep,
    ::testing::Values (Step { "AlphaToBeta", "alpha.mwx", true, "beta.mwx", 2.0f },
                       Step { "BetaToDelta", "beta.mwx", true, "Delta.mwx", 4.0f },
                       Step { "GammaToLoud", "Gamma.mwx", true, "Loud.MWX", 5.0f },
                       Step { "LoudWrapsToAlpha", "Loud.MWX", true, "alpha.mwx", 1.0f },
                       Step { "AlphaBackWrapsToLoud", "alpha.mwx", false, "Loud.MWX", 5.0f },
                       Step { "DeltaBackToBeta", "Delta.mwx", false, "beta.mwx", 2.0f }),
    LabelOfCase());

// The settings folders under the user's and the common application-data folders.
class WindowsSettings : public ::testing::Test
{
protected:
    // Cleared before as well as after, so that settings left by an interrupted run cannot supply a
    // value. The destructor runs after the test body's own managers are gone, so it also removes
    // what they wrote last.
    WindowsSettings() { removeFolders(); }
    ~WindowsSettings() override { removeFolders(); }

    static juce::File settingsFile (juce::File::SpecialLocationType folder)
    {
        return juce::File::getSpecialLocation (folder).getChildFile ("Morwendal\\Tessarine v2\\Tessarine v2.settings");
    }

    static void removeFolders()
    {
        // Two steps up from the file lead past "Tessarine v2" to "Morwendal", and that whole
        // folder is deleted in both places, with whatever else it holds.
        for (auto folder : { juce::File::userApplicationDataDirectory, juce::File::commonApplicationDataDirectory })
            settingsFile (folder).getParentDirectory().getParentDirectory().deleteRecursively();
    }
};

TEST_F (WindowsSettings, FileLiesInTheUsersApplicationDataFolder)
{
    {
        // The inner scope destroys this manager before the file is looked for, so the check holds
        // whether it saves at once or on destruction.
        PreferenceManager preferences;
        preferences.setPreference ("EditorScale", 1.6);
    }
    const auto file = settingsFile (juce::File::userApplicationDataDirectory);
    EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();

    PreferenceManager reopened;
    // The fallback 1.0 differs from the stored 1.6, so a setting that was not kept would show.
    EXPECT_EQ (reopened.getPreference ("EditorScale", 1.0), 1.6);
}

// Keys missing from the user's file come from the all-users file, which is never written.
TEST_F (WindowsSettings, AllUsersFileFillsInWhatTheUsersFileLacks)
{
    const auto common = settingsFile (juce::File::commonApplicationDataDirectory);
    const juce::String commonText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                    "  <VALUE name=\"EditorScale\" val=\"1.2\"/>\n</PROPERTIES>\n";
    ASSERT_TRUE (common.getParentDirectory().createDirectory());
    ASSERT_TRUE (common.replaceWithText (commonText));
    // Read back from disk rather than compared with `commonText`, as `replaceWithText` may convert
    // the line endings.
    const auto written = common.loadFileAsString();

    PreferenceManager preferences;
    EXPECT_EQ (preferences.getPreference ("EditorScale", 1.0), 1.2);
    preferences.setPreference ("EditorScale", 1.8);
    // Both files now hold the key, and the user's 1.8 must win over the common 1.2.
    EXPECT_EQ (preferences.getPreference ("EditorScale", 1.0), 1.8);
    EXPECT_EQ (common.loadFileAsString(), written);
    EXPECT_TRUE (settingsFile (juce::File::userApplicationDataDirectory).existsAsFile());
}

// The family name as the font file's own name table gives it for Windows (platform 3,
// Unicode encoding 1, name 1), read here without the framework.
juce::String familyNameFromNameTable (const unsigned char* font, size_t size)
{
    // Font files store numbers high byte first: 0x01 0x02 reads as 258. A read past the end gives
    // 0, which as a count ends the loop.
    auto u16 = [font, size] (size_t at) { return at + 2 <= size ? (unsigned) (font[at] << 8 | font[at + 1]) : 0u; };
    auto u32 = [u16] (size_t at) { return (size_t) (u16 (at) << 16 | u16 (at + 2)); };

    for (size_t table = 0, count = u16 (4); table < count; ++table)
    {
        // The table directory follows a 12-byte header in 16-byte records, so record 2 starts at
        // 44. The tag opens a record and the table's offset in the file stands 8 bytes in.
        const auto record = 12 + 16 * table;
        if (std::memcmp (font + record, "name", 4) != 0)
            continue;
        const auto name = u32 (record + 8);
        // The strings' offset counts from the start of the name table, not of the file.
        const auto strings = name + u16 (name + 4);
        for (size_t entry = 0, entries = u16 (name + 2); entry < entries; ++entry)
        {
            // Entries of 12 bytes follow a 6-byte header. The language at +4 is not compared, so
            // the first entry that fits is taken in whatever language it is.
            const auto at = name + 6 + 12 * entry;
            if (u16 (at) != 3 || u16 (at + 2) != 1 || u16 (at + 6) != 1)
                continue;
            juce::String family;
            // The length is in bytes and a UTF-16 unit takes two, so a nine-letter name has length
            // 18.
            for (size_t offset = 0; offset < u16 (at + 8); offset += 2)
                family += (juce::juce_wchar) u16 (strings + u16 (at + 10) + offset);
            return family;
        }
    }
    return {};
}

// The face the system actually selects for a font requested under the given name.
juce::String faceSelectedFor (const juce::String& name)
{
    LOGFONTW request {};
    // A negative height asks for the character height, not the cell height. The fields left at
    // zero leave the choice to the system's defaults.
    request.lfHeight = -20;
    // The limit is in bytes, not characters, and includes the terminating zero.
    name.copyToUTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (request.lfFaceName), sizeof (request.lfFaceName));
    const auto dc = CreateCompatibleDC (nullptr);
    const auto font = CreateFontIndirectW (&request);
    const auto previous = SelectObject (dc, font);
    WCHAR face[LF_FACESIZE] {};
    // Gives the face that was mapped, not the one requested: for an unknown name the system
    // quietly substitutes another font, and the two names then differ.
    GetTextFaceW (dc, LF_FACESIZE, face);
    // The font must be out of the device context before it can be deleted, hence this order.
    SelectObject (dc, previous);
    DeleteObject (font);
    DeleteDC (dc);
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (face)));
}

struct FontCase
{
    const char* label;
    ThemeFont font;
};

class WindowsFonts : public ::testing::TestWithParam<FontCase> {};

// The typeface is registered with the system as the process's private font: the name the fonts
// carry selects it, and its glyphs have outlines.
TEST_P (WindowsFonts, DrawWithTheEmbeddedTypefaceRegisteredWithTheSystem)
{
    const juce::Font& font = GetParam().font;
    const auto family = familyNameFromNameTable (reinterpret_cast<const unsigned char*> (BinaryData::EmbeddedTypeface_font),
                                                 (size_t) BinaryData::EmbeddedTypeface_fontSize);
    ASSERT_TRUE (family.isNotEmpty());
    // Compares pointers: the sizes must share one typeface object, not hold equal copies.
    EXPECT_EQ (font.getTypefacePtr().get(), Fonts::base->getTypefacePtr().get());
    EXPECT_EQ (faceSelectedFor (font.getTypefaceName()), family) << font.getTypefaceName();

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "Tessarine", 0.0f, 0.0f);
    juce::Path outlines;
    glyphs.createPath (outlines);
    EXPECT_EQ (glyphs.getNumGlyphs(), 9);
    EXPECT_FALSE (outlines.isEmpty());
}

INSTANTIATE_TEST_SUITE_P (AllSix, WindowsFonts,
    ::testing::Values (FontCase { "Base", Fonts::base }, FontCase { "Bigger", Fonts::bigger },
                       FontCase { "Label", Fonts::label }, FontCase { "Toggle", Fonts::toggle },
                       FontCase { "Title", Fonts::title }, FontCase { "Group", Fonts::group }),
    LabelOfCase());
} // namespace
