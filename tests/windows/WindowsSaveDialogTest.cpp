// The save dialog on Windows, the system's own: a preset from the factory folder is proposed
// under its own name in the user folder beside it ("\Factory\" becomes "\User\"), any other
// preset as it is, and accepting the proposal saves there. Needs a display (the test command
// gives this program a private one).
#include "engine/MorwendalTemplateAudioProcessor.h"
#include "engine/ProductConstants.h"
#include "tests/presets/PresetTestFixture.h"
#include "tests/support/MessageLoop.h"

#include <windows.h>

#include <memory>

namespace
{
using tessarine::test::LabelOfCase;
using tessarine::test::presetText;
using tessarine::test::waitUntil;

// The process's own top-level window with the given title.
HWND findOwnWindow (const wchar_t* title)
{
    struct Search
    {
        const wchar_t* title;
        HWND found;
    } search { title, nullptr };

    EnumWindows ([] (HWND window, LPARAM data) -> BOOL
                 {
                     auto& s = *reinterpret_cast<Search*> (data);
                     DWORD process = 0;
                     GetWindowThreadProcessId (window, &process);
                     wchar_t text[64] {};
                     GetWindowTextW (window, text, 64);
                     if (process != GetCurrentProcessId() || std::wcscmp (text, s.title) != 0)
                         return TRUE;
                     s.found = window;
                     return FALSE;
                 },
                 reinterpret_cast<LPARAM> (&search));
    return search.found;
}

HWND findChild (HWND parent, const wchar_t* className, const wchar_t* text)
{
    return FindWindowExW (parent, nullptr, className, text);
}

struct SaveCase
{
    const char* label;
    const char* current;  // below the preset root
    const char* proposed; // below the preset root
};

class WindowsSaveDialog : public tessarine::test::PresetFixture, public ::testing::WithParamInterface<SaveCase>
{
protected:
    WindowsSaveDialog()
    {
        // The program creates neither folder: an installer would.
        presetRoot.getChildFile ("Factory").createDirectory();
        presetRoot.getChildFile ("User").createDirectory();
        presetRoot.getChildFile ("Elsewhere").createDirectory();
    }

    ~WindowsSaveDialog() override { presetRoot.getParentDirectory().getParentDirectory().deleteRecursively(); }

    const juce::File presetRoot { morwendal::kProductPresetPath };
};

TEST_P (WindowsSaveDialog, ProposesTheUserFolderForAFactoryPresetAndSavesThere)
{
    const auto current = presetRoot.getChildFile (GetParam().current);
    const auto proposed = presetRoot.getChildFile (GetParam().proposed);
    ASSERT_TRUE (current.replaceWithText (presetText ({ { "Size", 61.0f } })));
    presets().loadPreset (current);
    ASSERT_EQ (presets().getCurrentPresetPath(), current.getFullPathName());

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto* save = dynamic_cast<juce::Button*> (editor->getChildComponent (0)->getChildComponent (4));
    ASSERT_NE (save, nullptr);
    save->triggerClick();

    // The system's dialog runs on a thread of its own and fills in its controls before it
    // shows itself.
    HWND dialog = nullptr;
    ASSERT_TRUE (waitUntil ([&]
                            {
                                dialog = findOwnWindow (L"Save Preset");
                                return dialog != nullptr && IsWindowVisible (dialog);
                            },
                            "the system's save dialog to open"));

    wchar_t name[MAX_PATH] {};
    GetWindowTextW (findChild (dialog, L"Edit", nullptr), name, MAX_PATH);
    EXPECT_EQ (juce::String (name), proposed.getFileName());

    SendMessageW (findChild (dialog, L"Button", L"Save"), BM_CLICK, 0, 0);
    EXPECT_TRUE (waitUntil ([&] { return presets().getCurrentPresetPath() == proposed.getFullPathName(); },
                            "the accepted proposal to become the current preset"))
        << "current preset: " << presets().getCurrentPresetPath();
    EXPECT_TRUE (proposed.existsAsFile());
}

INSTANTIATE_TEST_SUITE_P (Presets, WindowsSaveDialog,
    ::testing::Values (SaveCase { "FactoryPreset", "Factory\\Plate.mwx", "User\\Plate.mwx" },
                       SaveCase { "OtherPreset", "Elsewhere\\Mine.mwx", "Elsewhere\\Mine.mwx" }),
    LabelOfCase());
} // namespace
