#include "presets/FolderOpener.h"

#if JUCE_LINUX || JUCE_BSD
 #include <fcntl.h>
 #include <sys/wait.h>
 #include <unistd.h>
#endif

#include <vector>

namespace morwendal
{
namespace
{
FolderOpener::Launcher& currentLauncher()
{
    static FolderOpener::Launcher launcher;
    return launcher;
}
} // namespace

bool FolderOpener::openFolder (const juce::File& folder)
{
    const juce::StringArray arguments { "xdg-open", folder.getFullPathName() };
    const auto& launcher = currentLauncher();
    return launcher ? launcher (arguments) : startDetached (arguments);
}

void FolderOpener::setLauncher (Launcher launcher)
{
    currentLauncher() = std::move (launcher);
}

bool FolderOpener::startDetached (const juce::StringArray& arguments)
{
#if JUCE_LINUX || JUCE_BSD
    if (arguments.isEmpty() || arguments[0].isEmpty())
        return false;

    // Everything the child needs is prepared before fork: in a host with many threads the
    // child may only make async-signal-safe calls until exec.
    std::vector<std::string> texts;
    for (const auto& argument : arguments)
        texts.push_back (argument.toStdString());

    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back (text.data());
    argv.push_back (nullptr);

    const auto child = fork();
    if (child < 0)
        return false;

    if (child == 0)
    {
        // The intermediate child starts the program in a new session and exits at once, so
        // the program is adopted by init and never stays behind as a zombie of the host.
        setsid();
        const auto grandchild = fork();
        if (grandchild == 0)
        {
            const auto devNull = open ("/dev/null", O_RDWR);
            if (devNull >= 0)
            {
                dup2 (devNull, STDIN_FILENO);
                dup2 (devNull, STDOUT_FILENO);
                dup2 (devNull, STDERR_FILENO);
            }
            execvp (argv[0], argv.data());
            _exit (127);
        }
        _exit (grandchild < 0 ? 1 : 0);
    }

    int status = 0;
    while (waitpid (child, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
#else
    juce::ignoreUnused (arguments);
    return false;
#endif
}
} // namespace morwendal
