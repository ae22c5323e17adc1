#pragma once

// Xlib's display connection; the header stays free of Xlib's macros, which clash with other code.
struct _XDisplay;

// The desktop settings (XSETTINGS) of the test display. Where the display has no settings
// manager, the framework asks the desktop's settings programs for the theme and the screen scale:
// it starts /usr/bin/gsettings (or dconf) from the test program. Started from a threaded
// program, such a child can hang for ever before it runs the program (under the sanitizers, on an
// allocator lock that another thread held at the fork), and the framework gives up on it after
// 200 ms, leaving it running. A display whose settings answer both questions starts no child,
// from any copy of the framework: asking once before the program starts threads would not do,
// as the module's own copy asks again when it opens, in a program that runs threads by then.
namespace tessarine::test
{
// True when a settings manager owns the display's first screen, whose settings the framework reads.
bool displayHasSettingsManager (_XDisplay* display);

// Makes this connection the display's settings manager, on every screen: a light theme and a
// scale of 1, what a default desktop answers. The settings stay while the connection is open.
// False when another client took a screen's settings first.
bool becomeSettingsManager (_XDisplay* display);

// True when the display's settings manager is one that becomeSettingsManager made.
bool settingsManagerIsOurs (_XDisplay* display);

// For the in-process test programs, first thing in main: when the display has no settings
// manager (a test program started by hand, not by ctest, whose fixture starts one for the whole
// run), the program becomes one for its own lifetime on a connection of its own.
void answerDesktopSettingsQuestions();
} // namespace tessarine::test
