#pragma once

#include <juce_core/juce_core.h>

namespace morwendal
{
// Puts the bytes in the target's place without ever leaving a damaged file there: they are
// written to a temporary file beside the target, read back and compared, and only then moved over
// the target. The framework's file stream does not report a short write (a full disk or a quota),
// so the read-back is what tells. Returns false, with the target as it was, when anything fails.
bool replaceFileWithCheckedContent (const juce::File& target, const juce::MemoryBlock& bytes);
} // namespace morwendal
