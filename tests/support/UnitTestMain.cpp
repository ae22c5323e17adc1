// Entry point of the in-process test programs: a private HOME (removed at the end unless a test
// failed), Xlib made tolerant of a bare X server, desktop settings on the display, then the JUCE
// message manager on the main thread, which is the message thread for every test.
#include "tests/support/BareXServer.h"
#include "tests/support/BrokenPipeReport.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestDisplaySettings.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    tessarine::test::useTemporaryHome();
    tessarine::test::tolerateBareXServer();
    tessarine::test::answerDesktopSettingsQuestions();
    tessarine::test::reportBrokenPipes();
    ::testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    return tessarine::test::keepTemporaryHomeIfFailed (RUN_ALL_TESTS());
}
