#include "tests/support/BrokenPipeReport.h"

#include <csignal>

#include <execinfo.h>
#include <unistd.h>

namespace tessarine::test
{
namespace
{
void printWriterAndExit (int)
{
    static const char heading[] = "SIGPIPE: a write to a closed pipe or socket, from:\n";
    void* frames[64];
    const auto depth = backtrace (frames, 64);
    [[maybe_unused]] const auto written = write (STDERR_FILENO, heading, sizeof (heading) - 1);
    backtrace_symbols_fd (frames, depth, STDERR_FILENO);
    _exit (128 + SIGPIPE);
}
} // namespace

void reportBrokenPipes()
{
    // The first backtrace loads the unwinder; done here, the handler has nothing left to load.
    void* frame = nullptr;
    backtrace (&frame, 1);
    std::signal (SIGPIPE, printWriterAndExit);
}
} // namespace tessarine::test
