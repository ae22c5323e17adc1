/*
 * Copies a host's state stream into memory, compares the length in the framework's trailer with
 * the real size, and serves the bytes back as a stream. hasIntactTrailer leaves the read position
 * alone, and read does not consult it, so the owner has to ask before handing the object on. read
 * and seek keep position between zero and the size.
 */
#include "engine/vst3/Vst3StateChunk.h"

#include <cstring>

using namespace Steinberg;

namespace
{
constexpr char kTrailerIdentifier[] = "JUCEPrivateData";
// Without the terminating zero this is 15, which makes kTrailerFrame 31.
constexpr size_t kIdentifierSize = sizeof (kTrailerIdentifier) - 1;
// The 64-bit zero in front of the value tree and the 64-bit length after it.
constexpr size_t kTrailerFrame = 8 + 8 + kIdentifierSize;
// The framework itself gives up on streams this large.
constexpr int64 kLargestChunk = 100 * 1024 * 1024;
} // namespace

Vst3StateChunk::Vst3StateChunk (IBStream& hostStream)
{
    if (hostStream.seek (0, IBStream::kIBSeekSet, nullptr) != kResultTrue)
        return;

    // The block gets its exact size only when this stream is destroyed at the end of the
    // constructor.
    juce::MemoryOutputStream out (bytes, false);
    char buffer[4096];
    for (;;)
    {
        int32 numRead = 0;
        // A stream at its end may report success with zero bytes, so the count must be tested too
        // or the loop would not stop.
        if (hostStream.read (buffer, (int32) sizeof (buffer), &numRead) != kResultTrue || numRead <= 0
            || (int64) out.getDataSize() + numRead > kLargestChunk)
            break;
        out.write (buffer, (size_t) numRead);
    }
}

Vst3StateChunk::Vst3StateChunk (juce::MemoryBlock chunk)
    : bytes (std::move (chunk))
{
}

bool Vst3StateChunk::hasIntactTrailer() const
{
    const auto size = bytes.getSize();
    const auto* data = static_cast<const char*> (bytes.getData());
    // The size test comes first so that the comparison stays inside the data. A chunk without the
    // identifier has no length to check and passes.
    if (size < kIdentifierSize + 8 || std::memcmp (data + size - kIdentifierSize, kTrailerIdentifier, kIdentifierSize) != 0)
        return true;

    juce::uint64 treeSize = 0;
    std::memcpy (&treeSize, data + size - kIdentifierSize - 8, sizeof (treeSize));
    treeSize = juce::ByteOrder::swapIfBigEndian (treeSize);
    // A chunk of 131 bytes leaves room for a tree of 100, so 101 is refused. Testing the size
    // first keeps the unsigned subtraction from wrapping.
    return size >= kTrailerFrame && treeSize <= size - kTrailerFrame;
}

tresult PLUGIN_API Vst3StateChunk::queryInterface (const TUID requested, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (std::memcmp (requested, IBStream_iid, sizeof (TUID)) == 0 || std::memcmp (requested, FUnknown_iid, sizeof (TUID)) == 0)
    {
        *obj = static_cast<IBStream*> (this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API Vst3StateChunk::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (buffer == nullptr || numBytes < 0)
        return kInvalidArgument;
    const auto available = juce::jmax ((int64) 0, (int64) bytes.getSize() - position);
    // With 10 bytes and position 8, a request for 5 yields 2. At the end it yields 0, still with
    // kResultTrue.
    const auto count = (int32) juce::jmin ((int64) numBytes, available);
    if (count > 0)
        std::memcpy (buffer, static_cast<const char*> (bytes.getData()) + position, (size_t) count);
    position += count;
    if (numBytesRead != nullptr)
        *numBytesRead = count;
    return kResultTrue;
}

tresult PLUGIN_API Vst3StateChunk::write (void*, int32, int32* numBytesWritten)
{
    if (numBytesWritten != nullptr)
        *numBytesWritten = 0;
    return kNotImplemented;
}

tresult PLUGIN_API Vst3StateChunk::seek (int64 pos, int32 mode, int64* result)
{
    const auto size = (int64) bytes.getSize();
    // An unknown mode becomes -1 and is refused below, leaving position unchanged.
    const auto target = mode == kIBSeekSet ? pos : mode == kIBSeekCur ? position + pos : mode == kIBSeekEnd ? size + pos : -1;
    if (target < 0 || target > size)
        return kInvalidArgument;
    position = target;
    if (result != nullptr)
        *result = position;
    return kResultTrue;
}

tresult PLUGIN_API Vst3StateChunk::tell (int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;
    *pos = position;
    return kResultTrue;
}
