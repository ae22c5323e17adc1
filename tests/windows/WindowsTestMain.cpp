// Entry point of the Windows test program. It runs in the build tree's own Wine prefix (or on a
// Windows machine), whose user folders are the private home: the framework takes the home,
// application-data and temporary folders from the system, not from the environment.
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
