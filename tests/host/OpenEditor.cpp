#include "tests/host/OpenEditor.h"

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
} // namespace tessarine::host
