// The editor on Windows: made by the processor as a host asks for it, at its base size, and
// drawn with the embedded typeface through the system's font support.
#include "engine/MorwendalTemplateAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <memory>

namespace
{
TEST (WindowsEditor, OpensAtItsBaseSizeAndDraws)
{
    MorwendalTemplateAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 454);
    EXPECT_EQ (editor->getHeight(), 455);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            colours.insert (pixels.getPixelColour (x, y).getARGB());
    EXPECT_GT (colours.size(), 20u) << "the window is drawn, not left in one colour";

    // For a look at it: the picture is written where TESSARINE_EDITOR_PICTURE says.
    if (const auto* path = std::getenv ("TESSARINE_EDITOR_PICTURE"))
    {
        juce::FileOutputStream out { juce::File (path) };
        out.setPosition (0);
        out.truncate();
        EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out));
    }
}
} // namespace
