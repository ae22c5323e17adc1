#pragma once

#include <string>

namespace tessarine::test
{
// Points HOME at a new empty folder under the system's temporary folder, so that nothing a test
// does can reach the real home folder. Returns the folder (the same one on later calls). It is removed when the program ends
// (returns from main or calls exit), unless keepTemporaryHomeIfFailed kept it.
std::string useTemporaryHome();

// Given the result of the test run (RUN_ALL_TESTS), keeps the temporary home when a test failed,
// for a look at what the tests left there, and says where it is. Returns the result.
int keepTemporaryHomeIfFailed (int testResult);
} // namespace tessarine::test
