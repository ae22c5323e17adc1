// Inputs the fuzz runs found to break the readers, replayed through the real entry points: each
// one is refused and changes nothing. (Each was accepted, or broke the reader, before.)
#include "tests/presets/PresetTestFixture.h"

namespace
{
using tessarine::test::PresetFixture;

class FuzzRegression : public PresetFixture
{
protected:
    static juce::Array<juce::File> inputs (const char* kind)
    {
        return juce::File (TESSARINE_FUZZ_REGRESSIONS_DIR).getChildFile (kind).findChildFiles (juce::File::findFiles, false);
    }

    juce::String stateText() { return presets().createStateXml().toString(); }
};

TEST_F (FuzzRegression, StateBlocksChangeNothing)
{
    const auto files = inputs ("state");
    ASSERT_FALSE (files.isEmpty());
    for (const auto& file : files)
    {
        juce::MemoryBlock block;
        ASSERT_TRUE (file.loadFileAsData (block));
        const auto before = stateText();
        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (stateText(), before) << file.getFileName();
    }
}

TEST_F (FuzzRegression, PresetFilesChangeNothing)
{
    const auto files = inputs ("preset");
    ASSERT_FALSE (files.isEmpty());
    for (const auto& file : files)
    {
        const auto before = stateText();
        presets().loadPreset (file);
        EXPECT_EQ (stateText(), before) << file.getFileName();
        EXPECT_TRUE (alerts.empty()) << file.getFileName();
    }
}
} // namespace
