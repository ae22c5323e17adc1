#include "tests/support/TemporaryHome.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

#if defined(_WIN32)
 #include <windows.h>
#else
 #include <unistd.h>
#endif

namespace tessarine::test
{
std::string useTemporaryHome()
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
    std::vector<char> buffer (pattern.begin(), pattern.end());
    buffer.push_back ('\0');
    if (mkdtemp (buffer.data()) == nullptr)
        throw std::runtime_error ("cannot create a temporary home folder");
    setenv ("HOME", buffer.data(), 1);
    return buffer.data();
#endif
}
} // namespace tessarine::test
