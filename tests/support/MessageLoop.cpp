#include "tests/support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace juce
{
// The framework's own step of its message loop: dispatches one pending message, returning false
// when none was waiting.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace tessarine::test
{
namespace
{
// Between two checks of a condition the loop runs this long, so that a condition that is
// costly to check (a screenshot, a folder listing) leaves the loop most of the time.
constexpr auto slice = std::chrono::milliseconds (5);

void runMessageLoopFor (std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;

    while (std::chrono::steady_clock::now() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
} // namespace

::testing::AssertionResult waitUntil (const std::function<bool()>& condition,
                                      const std::string& what,
                                      std::chrono::milliseconds deadline)
{
    const auto start = std::chrono::steady_clock::now();

    while (! condition())
    {
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited >= deadline)
            return ::testing::AssertionFailure()
                << "waited " << std::chrono::duration_cast<std::chrono::milliseconds> (waited).count()
                << " ms for " << what << ", in vain";
        runMessageLoopFor (slice);
    }

    return ::testing::AssertionSuccess();
}

::testing::AssertionResult deliverPostedMessages()
{
    // Shared with the message, which may still arrive after a failed wait has returned.
    const auto arrived = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([arrived] { *arrived = true; });
    return waitUntil ([&arrived] { return arrived->load(); }, "the messages posted before to be delivered");
}
} // namespace tessarine::test
