#pragma once

// Makes Xlib thread-safe and keeps it from ending the test program on an X error. Test programs
// run on a bare X server (no window manager), where some window properties the framework sets
// name atoms that do not exist. Call first thing in main, before the framework opens a display.
namespace tessarine::test
{
void tolerateBareXServer();
}
