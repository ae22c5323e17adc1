/*
 * Puts a plug-in's editor on the desktop as a window and waits until that window is viewable while
 * audio blocks keep being processed. The constructor gets a peer through addToDesktop; window()
 * reads the native handle from that peer, and gives 0 without an editor or peer.
 */
#include "tests/host/OpenEditor.h"

#include "tests/host/XWindowCapture.h"
#include "tests/support/MessageLoop.h"

namespace tessarine::host
{
OpenEditor::OpenEditor (juce::AudioPluginInstance& instance)
    : editor (instance.createEditorIfNeeded())
{
    if (editor == nullptr)
        return;
    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    editor->setVisible (true);
    editor->toFront (false);
}

juce::AudioProcessorEditor* OpenEditor::get() const
{
    return editor.get();
}

unsigned long OpenEditor::window() const
{
    auto* peer = editor != nullptr ? editor->getPeer() : nullptr;
    return peer != nullptr ? reinterpret_cast<unsigned long> (peer->getNativeHandle()) : 0;
}

::testing::AssertionResult shownWhileAudioRuns (const OpenEditor& editor, const AudioThread& audio)
{
    const XWindowCapture screen (editor.window());
    const auto blocksBefore = audio.blocksProcessed();
    // The count is relative: with 200 blocks done at the call, the wait needs 210.
    return tessarine::test::waitUntil ([&] { return screen.isViewable() && audio.blocksProcessed() >= blocksBefore + 10; },
                                       "the editor's window to be shown while audio runs");
}
} // namespace tessarine::host
