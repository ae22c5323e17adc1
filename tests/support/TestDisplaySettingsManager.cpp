// The test display's settings manager (tests/support/TestDisplaySettings), for a whole ctest run:
//
//   tessarine_test_display_settings start   answers the display's settings from a process of its
//                                           own, which stays until stopped or the display ends
//   tessarine_test_display_settings stop    stops the manager that "start" left
//
// ctest runs "start" as a fixture before the first test that may open the display and "stop"
// after the last one. A manager outlives every test program, so that none of the many programs
// running side by side on the display ever finds it without one: the settings of a program that
// answered them itself would go when it ends, and the framework in a program that read them
// then finds none and asks gsettings.
#include "tests/support/TestDisplaySettings.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace
{
using namespace tessarine::test;

int ignoreXErrors (Display*, XErrorEvent*)
{
    return 0;
}

// The display went away (the X server ended, or "stop" closed the manager's connection).
int endWithDisplay (Display*)
{
    _exit (0);
}

Display* openDisplay()
{
    XSetErrorHandler (ignoreXErrors);
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        std::fprintf (stderr, "no X display to manage (DISPLAY=%s): run the tests under xvfb-run\n",
                      std::getenv ("DISPLAY") != nullptr ? std::getenv ("DISPLAY") : "");
    return display;
}

// The manager itself, in a process of its own that ctest does not wait for: it reports through
// the pipe once it manages the display, then serves until another manager takes over or the
// display ends.
[[noreturn]] void manage (int readyPipe)
{
    setsid();
    const int null = open ("/dev/null", O_RDWR);
    dup2 (null, STDIN_FILENO);
    dup2 (null, STDOUT_FILENO);
    dup2 (null, STDERR_FILENO);
    close (null);

    XSetIOErrorHandler (endWithDisplay);
    auto* display = openDisplay();
    const char ready = display != nullptr && becomeSettingsManager (display) ? 'y' : 'n';
    (void) write (readyPipe, &ready, 1);
    close (readyPipe);
    if (ready != 'y')
        _exit (1);

    for (;;)
    {
        XEvent event;
        XNextEvent (display, &event);
        if (event.type == SelectionClear)
            _exit (0);
    }
}

int start()
{
    auto* display = openDisplay();
    if (display == nullptr)
        return 1;
    const bool managed = displayHasSettingsManager (display);
    XCloseDisplay (display);
    if (managed)
    {
        std::printf ("the display has a settings manager already\n");
        return 0;
    }

    int readyPipe[2];
    if (pipe (readyPipe) != 0)
        return 1;
    const auto child = fork();
    if (child < 0)
        return 1;
    if (child == 0)
    {
        close (readyPipe[0]);
        manage (readyPipe[1]);
    }
    close (readyPipe[1]);
    char ready = 'n';
    const bool reported = read (readyPipe[0], &ready, 1) == 1 && ready == 'y';
    close (readyPipe[0]);
    if (! reported)
    {
        std::fprintf (stderr, "the settings manager did not start\n");
        return 1;
    }
    std::printf ("settings manager %d answers the display's theme and scale\n", static_cast<int> (child));
    return 0;
}

int stop()
{
    auto* display = openDisplay();
    if (display == nullptr)
        return 1;
    if (! settingsManagerIsOurs (display))
    {
        std::printf ("no settings manager of the tests on this display\n");
        XCloseDisplay (display);
        return 0;
    }
    // The server closes the manager's connection, which ends the manager.
    XKillClient (display, XGetSelectionOwner (display, XInternAtom (display, "_XSETTINGS_S0", False)));
    XSync (display, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    while (displayHasSettingsManager (display) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    const bool stopped = ! displayHasSettingsManager (display);
    XCloseDisplay (display);
    if (! stopped)
        std::fprintf (stderr, "the settings manager is still there\n");
    return stopped ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 2 && std::strcmp (argv[1], "start") == 0)
        return start();
    if (argc == 2 && std::strcmp (argv[1], "stop") == 0)
        return stop();
    std::fprintf (stderr, "usage: %s start|stop\n", argv[0]);
    return 2;
}
