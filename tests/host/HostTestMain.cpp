// Entry point of the host tests: a private HOME (removed at the end unless a test failed), Xlib
// made thread-safe and tolerant of a bare X server (no window manager), desktop settings on the
// display, then JUCE's message manager on the main thread.
#include "tests/host/TestHost.h"
#include "tests/support/BareXServer.h"
#include "tests/support/BrokenPipeReport.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestDisplaySettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

int main (int argc, char** argv)
{
    tessarine::test::useTemporaryHome();
    tessarine::test::tolerateBareXServer();
    tessarine::test::answerDesktopSettingsQuestions();
    tessarine::test::reportBrokenPipes();
#if defined(__SANITIZE_ADDRESS__)
    // Leaks are looked for at exit, after the module has been closed: kept mapped, its code stays
    // nameable in the reports.
    dlopen (tessarine::host::moduleFile().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
#endif
    ::testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    return tessarine::test::keepTemporaryHomeIfFailed (RUN_ALL_TESTS());
}
