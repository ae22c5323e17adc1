// The host's state chunk as the audio component's guard reads it before the framework does.
#include "engine/vst3/Vst3StateChunk.h"

#include <gtest/gtest.h>

namespace
{
// Lays out a chunk as block bytes, eight zero bytes, the tree, its claimed size in eight bytes and
// the 15-character identifier without a terminator. chunkWithTrailer (40, 29, 29) is therefore 40
// + 8 + 29 + 8 + 15 = 100 bytes long.
juce::MemoryBlock chunkWithTrailer (size_t blockBytes, size_t treeBytes, juce::uint64 claimedTreeBytes)
{
    juce::MemoryOutputStream out;
    for (size_t i = 0; i < blockBytes; ++i)
        out.writeByte ('b');
    out.writeInt64 (0);
    for (size_t i = 0; i < treeBytes; ++i)
        out.writeByte ('t');
    // The claimed size is independent of the bytes really written, so a case can claim more than
    // the chunk holds. The "Huge" value becomes -256 as a signed number, which a signed comparison
    // would take for small.
    out.writeInt64 ((juce::int64) claimedTreeBytes);
    out << "JUCEPrivateData";
    return out.getMemoryBlock();
}

struct TrailerCase
{
    // Becomes part of the test's name, so googletest needs it to be unique and made of letters and
    // digits.
    const char* label;
    juce::MemoryBlock chunk;
    // Also true for a chunk that has no trailer at all, since there is then no claimed size to go
    // wrong.
    bool intact;
};

class Trailer : public ::testing::TestWithParam<TrailerCase>
{
};

TEST_P (Trailer, FitsInsideTheChunk)
{
    EXPECT_EQ (Vst3StateChunk (GetParam().chunk).hasIntactTrailer(), GetParam().intact);
}

// In "OneByteTooLong" 37 bytes precede the size field, but a tree of 30 and the eight zero bytes
// need 38. "NoRoomForTheFrame" has only eight bytes before the identifier, where the zero bytes
// and the size field take 16.
INSTANTIATE_TEST_SUITE_P (
    Chunk,
    Trailer,
    ::testing::Values (TrailerCase { "Written", chunkWithTrailer (40, 29, 29), true },
                       TrailerCase { "TreeUsesTheWholeChunk", chunkWithTrailer (0, 29, 29), true },
                       TrailerCase { "NoTrailer", juce::MemoryBlock ("VC2!\0\0\0\0", 8), true },
                       TrailerCase { "IdentifierOnly", juce::MemoryBlock ("JUCEPrivateData", 15), true },
                       TrailerCase { "OneByteTooLong", chunkWithTrailer (0, 29, 30), false },
                       TrailerCase { "LongerThanTheChunk", chunkWithTrailer (40, 29, 1000), false },
                       TrailerCase { "Huge", chunkWithTrailer (40, 29, 0xFFFFFFFFFFFFFF00ull), false },
                       TrailerCase { "NoRoomForTheFrame", juce::MemoryBlock ("\0\0\0\0\0\0\0\0JUCEPrivateData", 23), false }),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.label); });

class CountingStream : public Steinberg::IBStream
{
public:
    explicit CountingStream (juce::MemoryBlock content) : inner (std::move (content)) {}
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** obj) override { return inner.queryInterface (requested, obj); }
    // The test owns the stream as a local object, so references are not counted and release()
    // never deletes it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
    {
        // Hands out at most 7 bytes a time, as some hosts' streams do.
        return inner.read (buffer, std::min (numBytes, 7), numBytesRead);
    }
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* written) override { return inner.write (buffer, numBytes, written); }
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override { return inner.seek (pos, mode, result); }
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override { return inner.tell (pos); }

private:
    Vst3StateChunk inner;
};

TEST (StateChunkStream, ReadsTheHostStreamFromItsStartAndServesItAgain)
{
    const auto content = chunkWithTrailer (100, 29, 29);
    CountingStream host (content);
    // Leaves the host's stream in the middle; the chunk must go back to the start by itself or it
    // would lose the first 50 bytes.
    host.seek (50, Steinberg::IBStream::kIBSeekSet, nullptr);

    // The content is 160 bytes and a read yields at most 7, so the constructor has to keep
    // reading, at least 23 times, until it has everything.
    Vst3StateChunk chunk (host);
    EXPECT_EQ (chunk.getBytes(), content);

    // Ten bytes more than the content, so the read must stop at the end and report 160, not the
    // 170 asked for.
    std::vector<char> copy (content.getSize() + 10);
    Steinberg::int32 numRead = 0;
    ASSERT_EQ (chunk.seek (0, Steinberg::IBStream::kIBSeekSet, nullptr), Steinberg::kResultTrue);
    ASSERT_EQ (chunk.read (copy.data(), (Steinberg::int32) copy.size(), &numRead), Steinberg::kResultTrue);
    EXPECT_EQ (numRead, (Steinberg::int32) content.getSize());
    EXPECT_EQ (juce::MemoryBlock (copy.data(), (size_t) numRead), content);
    // Reading at the end succeeds with 0 bytes; it is not an error.
    EXPECT_EQ (chunk.read (copy.data(), 4, &numRead), Steinberg::kResultTrue);
    EXPECT_EQ (numRead, 0);

    Steinberg::int64 position = 0;
    // 15 bytes before the end is position 145, where the identifier starts. Seeks past the end or
    // before the start are refused.
    EXPECT_EQ (chunk.seek (-15, Steinberg::IBStream::kIBSeekEnd, &position), Steinberg::kResultTrue);
    EXPECT_EQ (position, (Steinberg::int64) content.getSize() - 15);
    EXPECT_NE (chunk.seek (1, Steinberg::IBStream::kIBSeekEnd, nullptr), Steinberg::kResultTrue);
    EXPECT_NE (chunk.seek (-1, Steinberg::IBStream::kIBSeekSet, nullptr), Steinberg::kResultTrue);
    EXPECT_EQ (chunk.write (copy.data(), 1, &numRead), Steinberg::kNotImplemented);
}
} // namespace
