// The plug-in's editor as a user meets it: opened by the test host in a real top-level X window,
// photographed from the X server, and opened and closed while audio runs.
#include "tests/host/AudioThread.h"
#include "tests/host/OpenEditor.h"
#include "tests/host/TestHost.h"
#include "tests/host/XWindowCapture.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using namespace tessarine::host;
using tessarine::test::deliverPostedMessages;
using tessarine::test::waitUntil;

// The process's resident memory, from the kernel's account.
long long residentBytes()
{
    const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), false);
    return fields[1].getLargeIntValue() * static_cast<long long> (sysconf (_SC_PAGESIZE));
}

bool isClose (juce::Colour actual, juce::uint32 expectedArgb)
{
    const juce::Colour expected (expectedArgb);
    const auto near = [] (juce::uint8 a, juce::uint8 b) { return std::abs (int (a) - int (b)) <= 6; };
    return near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
        && near (actual.getBlue(), expected.getBlue());
}

struct ExpectedPixel
{
    const char* what;
    int x;
    int y;
    juce::uint32 argb;
};

// Points of the base layout where one colour covers several pixels around the point; the knob
// points lie below the disc centres, where the pointer dot never passes.
const ExpectedPixel expectedPixels[] = {
    { "background between the picture and the knobs", 225, 228, 0xff2a2a2a },
    { "background below the read-outs", 100, 445, 0xff2a2a2a },
    { "Pre Delay knob disc", 63, 285, 0xff52b4eb },
    { "Brightness knob disc", 391, 285, 0xff52b4eb },
    { "Frequency knob disc", 63, 383, 0xffd9e360 },
    { "Depth knob disc", 145, 383, 0xffd9e360 },
    { "Input knob disc", 227, 383, 0xffe65758 },
    { "Return knob disc", 391, 383, 0xffe65758 },
};

// Pixels of the picture that the screenshot does not show (beyond a small tolerance per colour).
int differingPixels (const juce::Image& screenshot, const juce::Image& picture)
{
    int differing = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (! isClose (screenshot.getPixelAt (x, y), picture.getPixelAt (x, y).getARGB()))
                ++differing;
    return differing;
}

// Tests running beside this one open windows, this plug-in's editor among them, on the same
// display. The capture reads the window's own pixmap through the Composite extension, so that
// no other window can be part of it wherever it lies: a lock shared by the window tests would
// still leave windows of every other test free to come over this one, and an X server of its
// own would be one more process for each run to start and end. The wait is for the whole
// documented picture, not for a few pixels that every editor of this plug-in shows alike
// whatever its values: it ends only once this window shows the editor painted to its end.
TEST (EditorWindow, OpensInATopLevelWindowThatShowsTheWholeEditor)
{
    // The README shows the editor with this picture: it must still be what a user sees.
    const auto documented = juce::ImageFileFormat::loadFrom (juce::File (TESSARINE_EDITOR_PICTURE));
    ASSERT_EQ (documented.getWidth(), 454);
    ASSERT_EQ (documented.getHeight(), 455);

    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    OpenEditor open (*instance);
    ASSERT_NE (open.get(), nullptr);
    const XWindowCapture window (open.window());

    // The module paints its window in its own time, which on a loaded machine can take a while.
    juce::Image screenshot;
    const auto shown = waitUntil ([&]
                                  {
                                      screenshot = window.capture();
                                      return screenshot.isValid() && differingPixels (screenshot, documented) == 0;
                                  },
                                  "the window to show the editor as the documented picture does");

    EXPECT_EQ (open.get()->getWidth(), 454);
    EXPECT_EQ (open.get()->getHeight(), 455);

    ASSERT_TRUE (screenshot.isValid());
    ASSERT_GE (screenshot.getWidth(), 454);
    ASSERT_GE (screenshot.getHeight(), 455);

    const auto file = juce::File (TESSARINE_ARTEFACT_DIR).getChildFile ("editor-screenshot.png");
    file.deleteFile();
    {
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (screenshot, stream));
    }
    std::cout << "screenshot: " << file.getFullPathName() << std::endl;

    // Which parts of the editor are off, when it does not look as documented.
    for (const auto& expected : expectedPixels)
        EXPECT_TRUE (isClose (screenshot.getPixelAt (expected.x, expected.y), expected.argb))
            << expected.what << " at " << expected.x << ", " << expected.y << " is "
            << screenshot.getPixelAt (expected.x, expected.y).toDisplayString (false);

    EXPECT_TRUE (shown) << differingPixels (screenshot, documented) << " pixels differ: "
                        << TESSARINE_EDITOR_PICTURE << " no longer shows the editor; after a deliberate change, copy "
                        << file.getFullPathName() << " over it";
}

TEST (EditorWindow, OpensAndClosesTwentyTimesBesideThreadedAudio)
{
    auto instance = loadPlugin (48000.0, 256);
    ASSERT_NE (instance, nullptr);
    AudioThread audio (*instance, 256);

    // A few rounds first, so that what the framework keeps for its own use (fonts, caches,
    // the settings file) exists from then on.
    for (int round = 0; round < 5; ++round)
    {
        OpenEditor warmUp (*instance);
        ASSERT_TRUE (shownWhileAudioRuns (warmUp, audio));
    }
    ASSERT_TRUE (deliverPostedMessages());
    const auto memoryBefore = residentBytes();

    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE (round);
        OpenEditor open (*instance);
        ASSERT_NE (open.get(), nullptr);
        EXPECT_TRUE (shownWhileAudioRuns (open, audio));
        EXPECT_EQ (open.get()->getWidth(), 454);
        EXPECT_EQ (open.get()->getHeight(), 455);
    }

    ASSERT_TRUE (deliverPostedMessages());
    audio.stop();
    EXPECT_TRUE (audio.outputWasFinite());
    // An editor left behind keeps at least its window's backing image (454 by 455 pixels, about
    // 0.8 MiB); twenty rounds normally move the figure by well under 1 MiB. Sanitizer builds keep
    // freed memory aside on purpose (and find leaks themselves), so the figure says nothing there.
    const auto grown = residentBytes() - memoryBefore;
    std::cout << "resident memory grew by " << grown / 1024 << " KiB over 20 rounds" << std::endl;
#if ! (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
    EXPECT_LT (grown, 4ll * 1024 * 1024);
#endif
    EXPECT_EQ (instance->getActiveEditor(), nullptr);
}
} // namespace
