/*
 * Gives a test program a private home folder and deletes it at exit. The first useTemporaryHome
 * call creates the folder, points the environment at it and registers the removal; later calls
 * return the stored path. keepTemporaryHomeIfFailed sets a flag that the exit handler reads, so it
 * has to run before the program exits.
 */
#include "tests/support/TemporaryHome.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#if defined(_WIN32)
 #include <windows.h>
#else
 #include <unistd.h>
#endif

namespace tessarine::test
{
namespace
{
// Plain strings with static storage: the removal runs from std::atexit, after main's objects.
std::string temporaryHome;
bool keepHome = false;

void removeTemporaryHome()
{
    if (keepHome || temporaryHome.empty())
        return;
    // With an error_code remove_all reports a failed removal without throwing; an exception
    // leaving an atexit handler would terminate the program.
    std::error_code ignored;
    std::filesystem::remove_all (temporaryHome, ignored);
}

std::string createTemporaryHome()
{
#if defined(_WIN32)
    char base[MAX_PATH + 1] {};
    GetTempPathA (MAX_PATH, base);
    std::string folder = std::string (base) + "tessarine-home-" + std::to_string (GetCurrentProcessId());
    CreateDirectoryA (folder.c_str(), nullptr);
    SetEnvironmentVariableA ("HOME", folder.c_str());
    SetEnvironmentVariableA ("APPDATA", folder.c_str());
    return folder;
#else
    const char* tmp = std::getenv ("TMPDIR");
    std::string pattern = std::string (tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tessarine-home-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated
    // copy.
    std::vector<char> buffer (pattern.begin(), pattern.end());
    buffer.push_back ('\0');
    if (mkdtemp (buffer.data()) == nullptr)
        throw std::runtime_error ("cannot create a temporary home folder");
    setenv ("HOME", buffer.data(), 1);
    return buffer.data();
#endif
}
} // namespace

std::string useTemporaryHome()
{
    // When creation throws, the path stays empty and nothing is registered, so a later call tries
    // again.
    if (temporaryHome.empty())
    {
        temporaryHome = createTemporaryHome();
        std::atexit (removeTemporaryHome);
    }
    return temporaryHome;
}

int keepTemporaryHomeIfFailed (int testResult)
{
    if (testResult != 0 && ! temporaryHome.empty())
    {
        keepHome = true;
        std::fprintf (stderr, "A test failed: its temporary home is kept in %s\n", temporaryHome.c_str());
    }
    return testResult;
}
} // namespace tessarine::test
