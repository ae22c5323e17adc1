#pragma once

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ibstream.h>

// A host's state chunk, read whole into memory and handed on to the framework's audio component
// as a read-only stream of its own.
//
// The framework's client looks for its trailer (a value tree, its 64-bit length, then the text
// "JUCEPrivateData") at the end of the chunk and trusts that length: in a damaged chunk it reads
// and passes on memory outside the chunk. So a chunk whose trailer claims more bytes than the
// chunk holds is not handed on at all.
class Vst3StateChunk final : public Steinberg::IBStream
{
public:
    // Reads the host's stream from its start to its end.
    explicit Vst3StateChunk (Steinberg::IBStream& hostStream);
    explicit Vst3StateChunk (juce::MemoryBlock chunk);

    // True unless the chunk ends with the framework's trailer identifier and the length before it
    // does not fit inside the chunk.
    bool hasIntactTrailer() const;

    const juce::MemoryBlock& getBytes() const { return bytes; }

    // IBStream. The object lives on its owner's stack: reference counting never deletes it.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override;

private:
    juce::MemoryBlock bytes;
    Steinberg::int64 position = 0;
};
