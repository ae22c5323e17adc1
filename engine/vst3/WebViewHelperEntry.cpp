// The framework's web view runs its browser in a child process that re-enters the module through
// this C entry point. The plug-in shows no web content, but hosts and the framework expect the
// symbol to exist on Linux.
namespace juce
{
int juce_gtkWebkitMain (int argc, const char* argv[]);
}

extern "C" __attribute__ ((visibility ("default"))) int juce_gtkWebkitMain (int argc, const char* argv[])
{
    return juce::juce_gtkWebkitMain (argc, argv);
}
