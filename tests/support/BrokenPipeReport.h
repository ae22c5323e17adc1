#pragma once

// A write to a pipe or socket whose reader has gone ends the process with SIGPIPE, and the test
// fails without a word on where. After this call the program prints the writer's call stack
// first. Call early in main.
namespace tessarine::test
{
void reportBrokenPipes();
}
