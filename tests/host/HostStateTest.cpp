// The state chunk the module gives the host for its project, and what the module does with the
// chunks a host hands back, through the built module.
#include "tests/host/TestHost.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessarine::host;

// The tilde is compared literally: the test below expects the module to store this path
// unexpanded.
const juce::String defaultPresetPath = "~/.local/share/Morwendal/Tessarine v2/Presets/Factory/Default.mwx";
// Read least significant byte first, so the chunk begins with the bytes 56 43 32 21, the
// characters "VC2!".
constexpr juce::uint32 blockMagic = 0x21324356;
// Eight zero bytes, 29 of value tree, eight of length and the 15-character identifier without a
// terminator: 8 + 29 + 8 + 15 = 60.
constexpr size_t trailerSize = 60;

// Does no bounds check: the block must hold at least offset + 4 bytes.
juce::uint32 readLittleEndian (const juce::MemoryBlock& block, size_t offset)
{
    return juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + offset);
}

// A processor block around the given text: magic, length, text, zero byte.
juce::MemoryBlock processorBlock (const juce::String& text)
{
    // The length field counts the UTF-8 bytes of the text but not the closing zero byte, so a
    // finished block is 9 bytes longer than its text: 4 magic, 4 length, 1 zero.
    juce::MemoryOutputStream out;
    out.writeInt ((int) blockMagic);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// JUCE's reader expects the same magic and length, and the length keeps the trailer out of the
// parsed text. The result is null when the magic is wrong or the text does not parse, so callers
// that cannot rule that out check it first.
std::unique_ptr<juce::XmlElement> stateElement (const juce::MemoryBlock& chunk)
{
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
}

// pathAttribute is pasted straight behind the root name, so it needs its own leading space and
// quotes; an empty string gives a root without the attribute. Values are in display units: a size
// of 40 reaches the host as 0.4, and the fixed "Decay" of 12 as 0.12.
juce::String elementText (const juce::String& root, const juce::String& pathAttribute, float size)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + root + pathAttribute + "><Parameters>"
           "<PARAM id=\"Size\" value=\"" + juce::String (size) + "\"/><PARAM id=\"Decay\" value=\"12\"/>"
           "</Parameters></" + root + ">";
}

std::vector<float> hostValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (auto* parameter : instance.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

TEST (HostState, FreshChunkHoldsTheBlockAndTheFrameworkTrailer)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto chunk = componentState (*plugin);
    // Without this stop, a short chunk would make the unsigned subtractions below wrap round and
    // the reads leave the data.
    ASSERT_GT (chunk.getSize(), 9 + trailerSize);
    const auto* bytes = static_cast<const char*> (chunk.getData());

    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    EXPECT_EQ (readLittleEndian (chunk, 0), blockMagic);
    const auto textLength = (size_t) readLittleEndian (chunk, 4);
    const auto blockSize = chunk.getSize() - trailerSize;
    EXPECT_EQ (textLength, blockSize - 9);

    const auto text = juce::String::fromUTF8 (bytes + 8, (int) textLength);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Morwendal ")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_EQ (bytes[8 + textLength], 0);

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Morwendal");
    EXPECT_EQ (xml->getStringAttribute ("presetPath"), defaultPresetPath);
    ASSERT_EQ (xml->getNumChildElements(), 1);
    const auto* parameters = xml->getChildByName ("Parameters");
    ASSERT_NE (parameters, nullptr);
    juce::StringArray ids;
    for (const auto* entry : parameters->getChildIterator())
    {
        EXPECT_EQ (entry->getTagName(), "PARAM");
        EXPECT_TRUE (entry->hasAttribute ("value"));
        ids.add (entry->getStringAttribute ("id"));
    }
    // Sorting makes the check independent of the order in which the module writes its entries,
    // while a missing, extra or repeated id still changes the joined string. "Bypass" is not among
    // them because it lives in the trailer.
    ids.sort (false);
    EXPECT_EQ (ids.joinIntoString (","), "Brightness,Decay,Depth,Frequency,Input,Pitch,PreDelay,Return,Send,Size");

    // The framework's trailer: a 64-bit zero, the value tree holding "Bypass" (off), its length
    // and the identifier.
    const unsigned char expectedTrailer[] = {
        0, 0, 0, 0, 0, 0, 0, 0,
        'J', 'U', 'C', 'E', 'P', 'r', 'i', 'v', 'a', 't', 'e', 'D', 'a', 't', 'a', 0,
        1, 1, 'B', 'y', 'p', 'a', 's', 's', 0, 1, 1, 3, 0,
        29, 0, 0, 0, 0, 0, 0, 0,
        'J', 'U', 'C', 'E', 'P', 'r', 'i', 'v', 'a', 't', 'e', 'D', 'a', 't', 'a',
    };
    static_assert (sizeof (expectedTrailer) == trailerSize);
    EXPECT_EQ (juce::MemoryBlock (bytes + blockSize, trailerSize), juce::MemoryBlock (expectedTrailer, trailerSize));
}

TEST (HostState, ChangedParametersAndBypassRestoreInANewInstance)
{
    auto original = loadPlugin();
    ASSERT_NE (original, nullptr);
    // "Pitch" has 24 steps, and 0.25 falls exactly on the sixth, so it comes back unrounded and
    // can share the tight tolerance with the others.
    const std::pair<const char*, float> changes[] = {
        { "PreDelay", 0.1f }, { "Size", 0.77f }, { "Pitch", 0.25f }, { "Frequency", 0.9f }, { "Return", 0.05f }, { "Bypass", 1.0f },
    };
    for (const auto& [name, value] : changes)
        findParameter (*original, name)->setValueNotifyingHost (value);

    juce::MemoryBlock project;
    original->getStateInformation (project);
    const auto chunk = componentState (*original);
    // Counted from the end: 15 identifier bytes, 8 length bytes and the tree's last zero are 24,
    // so the byte at 25 is the bypass value. It is 2 for on, where the fresh chunk has 3 for off.
    EXPECT_EQ (static_cast<const char*> (chunk.getData())[chunk.getSize() - 25], 2) << "bypass stored as on";

    auto restored = loadPlugin();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (project.getData(), (int) project.getSize());

    for (const auto& [name, value] : changes)
        EXPECT_NEAR (findParameter (*restored, name)->getValue(), value, 1.0e-6f) << name;
    // A parameter that was not changed must arrive at its default as well.
    EXPECT_NEAR (findParameter (*restored, "Decay")->getValue(), 0.8f, 1.0e-6f);
    EXPECT_EQ (componentState (*restored), chunk);
}

struct ChunkCase
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* label;
    // Called in the test body, so a large chunk such as the 2.4 million characters of
    // "DeeplyNested" is built only when its case runs.
    std::function<juce::MemoryBlock()> make;
    // False when the whole chunk must be ignored; true when its parameters are taken although its
    // preset path is missing or empty.
    bool restoresParameters;
};

// An instance brought to a known state other than the defaults: "Size" 0.4, "Decay" 0.12, a
// preset path of its own, bypass on.
class KnownStateInstance : public ::testing::Test
{
protected:
    // The block has no trailer, so bypass is switched on separately, and both snapshots are taken
    // after that. The closing assertions prove that the state really was taken: otherwise a test
    // for "nothing changed" could pass on an instance still at its defaults.
    void SetUp() override
    {
        plugin = loadPlugin();
        ASSERT_NE (plugin, nullptr);
        auto chunk = processorBlock (elementText ("Morwendal", " presetPath=\"/presets/User/Before.mwx\"", 40.0f));
        setComponentState (*plugin, chunk);
        findParameter (*plugin, "Bypass")->setValueNotifyingHost (1.0f);
        before = componentState (*plugin);
        valuesBefore = hostValues (*plugin);
        ASSERT_NEAR (findParameter (*plugin, "Size")->getValue(), 0.4f, 1.0e-6f);
        ASSERT_EQ (stateElement (before)->getStringAttribute ("presetPath"), "/presets/User/Before.mwx");
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::MemoryBlock before;
    std::vector<float> valuesBefore;
};

class HostStateChunks : public KnownStateInstance, public ::testing::WithParamInterface<ChunkCase>
{
};

TEST_P (HostStateChunks, RefusedChunksChangeNothing)
{
    const auto& chunkCase = GetParam();
    // Each chunk lacks a trailer, so bypass has to stay on in both kinds of case.
    setComponentState (*plugin, chunkCase.make());

    const auto after = componentState (*plugin);
    EXPECT_EQ (findParameter (*plugin, "Bypass")->getValue(), 1.0f);
    ASSERT_NE (stateElement (after), nullptr);
    EXPECT_EQ (stateElement (after)->getStringAttribute ("presetPath"), "/presets/User/Before.mwx");

    if (! chunkCase.restoresParameters)
    {
        EXPECT_EQ (after, before);
        EXPECT_EQ (hostValues (*plugin), valuesBefore);
        return;
    }

    // The parameters come from the chunk; the path and the bypass switch stay.
    EXPECT_NEAR (findParameter (*plugin, "Size")->getValue(), 0.66f, 1.0e-6f);
    // "Decay" is 12 in the known state and in the chunk alike; the move of "Size" from 0.4 to 0.66
    // is what shows that the chunk was read.
    EXPECT_NEAR (findParameter (*plugin, "Decay")->getValue(), 0.12f, 1.0e-6f);
}

// Differs from the known state in both "Size" (66 against 40) and path (After against Before), so
// anything taken from it can be seen.
juce::MemoryBlock validBlock()
{
    return processorBlock (elementText ("Morwendal", " presetPath=\"/presets/User/After.mwx\"", 66.0f));
}

// Works on its own copy of the block, which must have at least 8 bytes. The length goes in low
// byte first: 100000 is 0x000186A0 and is stored as A0 86 01 00.
juce::MemoryBlock withLength (juce::MemoryBlock block, juce::uint32 length)
{
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = (juce::uint8) (length >> (8 * i));
    return block;
}

// "EightBytes" is a header with no text behind it, and 0xFFFFFFF0 is -16 when read as a signed
// length. "LengthBeyondCutText" keeps the full length but half the text, so the XML breaks off; a
// length that is too large is accepted when the text itself is whole, as
// BlockWithoutTrailerRestoresParametersAndPathButNotBypass shows.
INSTANTIATE_TEST_SUITE_P (
    Chunks,
    HostStateChunks,
    ::testing::Values (
        ChunkCase { "MagicOnly", [] { auto b = validBlock(); b.setSize (4); return b; }, false },
        ChunkCase { "EightBytes", [] { auto b = validBlock(); b.setSize (8); return b; }, false },
        ChunkCase { "WrongMagic", [] { auto b = validBlock(); b[0] = 'W'; return b; }, false },
        ChunkCase { "ZeroLength", [] { return withLength (validBlock(), 0); }, false },
        ChunkCase { "NegativeLength", [] { return withLength (validBlock(), 0xFFFFFFF0u); }, false },
        ChunkCase { "LengthBeyondCutText", [] { auto b = validBlock(); const auto n = readLittleEndian (b, 4); b.setSize (8 + n / 2); return b; }, false },
        ChunkCase { "NotXml", [] { return processorBlock ("<?xml version=\"1.0\"?> this is no state"); }, false },
        ChunkCase { "AnotherRoot", [] { return processorBlock (elementText ("Othermaker", " presetPath=\"/presets/User/After.mwx\"", 66.0f)); }, false },
        ChunkCase { "RootInOtherCase", [] { return processorBlock (elementText ("morwendal", " presetPath=\"/presets/User/After.mwx\"", 66.0f)); }, false },
        ChunkCase { "DeeplyNested", [] { return processorBlock ("<Morwendal presetPath=\"/x.mwx\">" + juce::String::repeatedString ("<Parameters>", 200000)); }, false },
        ChunkCase { "MissingPresetPath", [] { return processorBlock (elementText ("Morwendal", "", 66.0f)); }, true },
        ChunkCase { "EmptyPresetPath", [] { return processorBlock (elementText ("Morwendal", " presetPath=\"\"", 66.0f)); }, true }),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.label); });

// A framework trailer whose length does not fit inside the chunk: the framework's client would
// read outside the chunk, so the module refuses the chunk whole.
class DamagedTrailer : public KnownStateInstance, public ::testing::WithParamInterface<juce::uint64>
{
};

// The block in front is valid and would change "Size" and the path, so the test also catches a
// module that applies the block before it looks at the trailer. No value tree is written: the
// identifier at the very end is what marks the chunk as having a trailer, and the length stands
// just before it.
TEST_P (DamagedTrailer, ChangesNothing)
{
    juce::MemoryOutputStream out;
    const auto block = validBlock();
    out.write (block.getData(), block.getSize());
    out.writeInt64 (0);
    out.writeInt64 ((juce::int64) GetParam());
    out << "JUCEPrivateData";
    setComponentState (*plugin, out.getMemoryBlock());

    EXPECT_EQ (componentState (*plugin), before);
    EXPECT_EQ (hostValues (*plugin), valuesBefore);
}

// The whole chunk is under 300 bytes, so 1000 already reaches past its start. The last two values
// are negative as signed 64-bit numbers, -256 and the lowest possible one, and would slip through
// a check that only compares a signed length with the size.
INSTANTIATE_TEST_SUITE_P (Chunks,
                          DamagedTrailer,
                          ::testing::Values ((juce::uint64) 1000, (juce::uint64) 0x7FFFFFFF, 0xFFFFFFFFFFFFFF00ull,
                                             0x8000000000000000ull));

TEST (HostState, BlockWithoutTrailerRestoresParametersAndPathButNotBypass)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    // Off is the default, so only a switch that is already on can show that the chunk leaves it
    // alone.
    findParameter (*plugin, "Bypass")->setValueNotifyingHost (1.0f);

    // A length field beyond the data still reads the text that is there.
    auto block = withLength (validBlock(), 100000);
    setComponentState (*plugin, block);

    EXPECT_NEAR (findParameter (*plugin, "Size")->getValue(), 0.66f, 1.0e-6f);
    EXPECT_EQ (findParameter (*plugin, "Bypass")->getValue(), 1.0f);
    EXPECT_EQ (stateElement (componentState (*plugin))->getStringAttribute ("presetPath"), "/presets/User/After.mwx");
}
} // namespace
