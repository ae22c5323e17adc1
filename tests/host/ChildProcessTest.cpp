// Opening the plug-in starts no other program. The framework asks the desktop's settings
// programs (gsettings, dconf) for the theme and the screen scale where the display's settings do
// not answer, from the host's copy of the framework as from the module's; a child forked from a
// threaded test program can hang before it runs the program and outlive the test. The test
// display answers both (tests/support/TestDisplaySettings); this program counts every fork
// made in the process, by the module's code too: the framework starts programs with fork().
#include "tests/host/OpenEditor.h"
#include "tests/host/TestHost.h"
#include "tests/host/XWindowCapture.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>

#include <dlfcn.h>
#include <unistd.h>

namespace
{
std::atomic<int> forksMade { 0 };
} // namespace

// Defined by the program, this fork comes before the C library's for every caller in the
// process, the module included.
extern "C" pid_t fork()
{
    ++forksMade;
    using Fork = pid_t (*)();
    static const auto next = reinterpret_cast<Fork> (dlsym (RTLD_NEXT, "fork"));
    return next();
}

namespace
{
using namespace tessarine::host;

// The children of this process still running, from the kernel's account.
juce::String runningChildren()
{
    juce::String children;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        children += task.getChildFile ("children").loadFileAsString();
    return children.trim();
}

TEST (ChildProcesses, NoneIsStartedByTheDesktopOrByTheModuleOpeningItsEditor)
{
    // The host's own desktop, which reads the theme and the displays' scales when it is made.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    EXPECT_EQ (display->scale, 1.0);

    // The module's desktop, made when its editor goes on the screen.
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);
    {
        OpenEditor open (*instance);
        ASSERT_NE (open.get(), nullptr);
        const XWindowCapture window (open.window());
        EXPECT_TRUE (tessarine::test::waitUntil ([&] { return window.isViewable(); }, "the editor's window to be shown"));
        EXPECT_TRUE (tessarine::test::deliverPostedMessages());
    }

    EXPECT_EQ (forksMade.load(), 0);
    EXPECT_EQ (runningChildren(), "");
}
} // namespace
