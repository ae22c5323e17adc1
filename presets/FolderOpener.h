#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace morwendal
{
// Shows a folder in the desktop's file manager.
//
// On Linux the folder is handed to the desktop's opener ("xdg-open") as a single program
// argument, with no shell in between: a preset path comes from files on disk or from a host
// project's state, and characters such as "$(", "`" or '"' in it must stay plain characters of
// the path. The launcher can be replaced so that tests can see what would be started.
class FolderOpener
{
public:
    // Starts a program given as its argument list (program first); true when it was started.
    using Launcher = std::function<bool (const juce::StringArray& arguments)>;

    // Asks the desktop to open the folder; false when nothing could be started.
    static bool openFolder (const juce::File& folder);

    // Starts the program detached from this process (its own session, no shell, standard
    // streams on /dev/null) and returns without waiting for it to finish.
    static bool startDetached (const juce::StringArray& arguments);

    // Replaces the launcher used by openFolder; an empty one restores startDetached.
    static void setLauncher (Launcher launcher);
};
} // namespace morwendal
