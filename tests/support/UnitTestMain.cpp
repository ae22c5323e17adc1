// Entry point of the in-process test programs: a private HOME, Xlib made thread-safe and
// tolerant of a bare X server (no window manager, so some window properties name atoms that do
// not exist), then the JUCE message manager on the main thread, which is the message thread for
// every test.
#include "tests/support/TemporaryHome.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace
{
int ignoreXErrors (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    tessarine::test::useTemporaryHome();
    XInitThreads();
    XSetErrorHandler (ignoreXErrors);
    ::testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
