#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

// Waiting on the message thread for what other threads, the framework's asynchronous calls, the
// X server or child processes bring about. The plug-in is built without modal loops, so the
// framework's runDispatchLoopUntil is not available; these run the loop one step at a time.
namespace tessarine::test
{
// Long enough for a machine loaded by parallel builds and sanitizers, where what normally
// takes milliseconds can take seconds; a wait that still runs out means something is wrong.
inline constexpr std::chrono::milliseconds waitDeadline { 30000 };

// Runs the message loop on the calling (message) thread in short slices, checking the condition
// before each, until it holds. Fails, naming what it waited for, when the deadline passes first.
::testing::AssertionResult waitUntil (const std::function<bool()>& condition,
                                      const std::string& what,
                                      std::chrono::milliseconds deadline = waitDeadline);

// Delivers every message posted to the message thread before the call (asynchronous updates,
// change messages, posted clicks): posts one more and waits until it arrives. For checks that
// something did not happen, once everything that could have made it happen has been delivered.
::testing::AssertionResult deliverPostedMessages();
} // namespace tessarine::test
