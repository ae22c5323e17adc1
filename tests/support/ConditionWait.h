#pragma once

#include "tests/support/MessageLoop.h"

#include <juce_core/juce_core.h>

namespace tessarine::test
{
// Runs the message loop until the condition holds or the deadline passes, and returns whether it
// holds. The deadline is generous: it only ends a test that would otherwise hang.
template <typename Condition>
bool waitForCondition (Condition&& condition, int timeoutMilliseconds = 30000)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        runMessageLoopFor (5);
    }
    return true;
}
} // namespace tessarine::test
