// How the module probes report: one line per check, then the closing count that the test
// runner reads.
#pragma once

#include <cstdio>
#include <string>

namespace tessarine::probe
{
struct ProbeReport
{
    int passed = 0;
    int failed = 0;

    void check (bool condition, const std::string& what)
    {
        ++(condition ? passed : failed);
        std::printf ("%s: %s\n", condition ? "ok" : "FAILED", what.c_str());
    }

    // Prints the count and gives the program's exit status.
    int finish() const
    {
        std::printf ("%d passed, %d failed\n", passed, failed);
        return failed == 0 ? 0 : 1;
    }
};

inline ProbeReport report;

inline void check (bool condition, const std::string& what)
{
    report.check (condition, what);
}
} // namespace tessarine::probe
