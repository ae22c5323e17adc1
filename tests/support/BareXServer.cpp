/*
 * Turns on Xlib threading first, then installs a handler that ignores every protocol error.
 */
#include "tests/support/BareXServer.h"

#include <X11/Xlib.h>

namespace
{
int ignoreXErrors (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

namespace tessarine::test
{
void tolerateBareXServer()
{
    XInitThreads();
    XSetErrorHandler (ignoreXErrors);
}
} // namespace tessarine::test
