/*
 * Swaps in new file content only after a temporary copy has been read back and found equal.
 */
#include "presets/CheckedFileWrite.h"

namespace morwendal
{
bool replaceFileWithCheckedContent (const juce::File& target, const juce::MemoryBlock& bytes)
{
    juce::TemporaryFile temporary (target);
    {
        // The inner scope closes the stream before the file is read back and moved over the
        // target.
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! out.write (bytes.getData(), bytes.getSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    juce::MemoryBlock written;
    if (! temporary.getFile().loadFileAsData (written) || written != bytes)
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace morwendal
