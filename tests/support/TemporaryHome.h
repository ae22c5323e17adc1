#pragma once

#include <string>

namespace tessarine::test
{
// Points HOME at a new empty folder under the system's temporary folder, so that nothing a test
// does can reach the real home folder. Returns the folder.
std::string useTemporaryHome();
} // namespace tessarine::test
