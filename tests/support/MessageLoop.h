#pragma once

// Runs the message loop on the calling (message) thread for a while, delivering what other
// threads have posted. The plug-in is built without modal loops, so the framework's
// runDispatchLoopUntil is not available.
namespace tessarine::test
{
void runMessageLoopFor (int milliseconds);
}
