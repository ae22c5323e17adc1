// processBlock must not allocate: this program replaces the global allocation functions (the C++
// operators and, on glibc, the C allocator the framework's heap blocks use) and counts the calls
// made on the test's thread while the audio work runs.
#include "engine/ParameterIds.h"
#include "tests/engine/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
thread_local bool countingThisThread = false;
thread_local long allocationsCounted = 0;

void noteAllocation() noexcept
{
    if (countingThisThread)
        ++allocationsCounted;
}

// Counts the allocations made on this thread while it lives.
struct AllocationCounter
{
    AllocationCounter() noexcept
    {
        allocationsCounted = 0;
        countingThisThread = true;
    }
    ~AllocationCounter() noexcept { countingThisThread = false; }
    long count() const noexcept { return allocationsCounted; }
};
} // namespace

#if defined(__GLIBC__)
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);

void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size)
{
    noteAllocation();
    return __libc_realloc (pointer, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* memalign (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    noteAllocation();
    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : ENOMEM;
}

void free (void* pointer)
{
    __libc_free (pointer);
}
}
#endif

void* operator new (std::size_t size)
{
    noteAllocation();
    if (void* p = std::malloc (size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    return operator new (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (size != 0 ? size : 1);
}

void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new (size, tag);
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    void* p = nullptr;
    const auto align = std::max (static_cast<std::size_t> (alignment), sizeof (void*));
    if (posix_memalign (&p, align, size != 0 ? size : 1) != 0)
        throw std::bad_alloc();
    return p;
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return operator new (size, alignment);
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace
{
using namespace tessarine::test;

constexpr int preparedBlock = 512;

TEST (AllocationCounter, SeesAllocationsOnItsThread)
{
    AllocationCounter counter;
    std::vector<int> vector (10);
    juce::HeapBlock<float> heap (10);
    EXPECT_GE (counter.count(), 2) << "the counting allocation functions are not in use";
}

struct Case
{
    int ins;
    int outs;
    int blockSize;
};

class ProcessBlockAllocations : public ::testing::TestWithParam<Case>
{
};

TEST_P (ProcessBlockAllocations, AreZero)
{
    const auto [ins, outs, blockSize] = GetParam();
    ProcessorHarness harness (ins, outs);
    harness.prepare (48000.0, preparedBlock);

    juce::AudioBuffer<float> buffer (std::max (ins, outs), blockSize);
    juce::MidiBuffer midi;
    const auto noise = whiteNoise (static_cast<size_t> (blockSize), 0.5f);
    auto& processor = harness.processor();

    // Parameters change between blocks as a host's automation would; the engine's pre-delay
    // takes each of its three routes.
    const float preDelays[] = { 100.0f, -250.0f, 0.0f, 0.4f };
    for (int round = 0; round < 8; ++round)
    {
        harness.set (morwendal::kParameter_PreDelay, preDelays[round % 4]);
        harness.set (morwendal::kParameter_Pitch, static_cast<float> (round * 3 - 12));
        harness.set (morwendal::kParameter_Brightness, static_cast<float> (round * 12));
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.copyFrom (c, 0, noise.data(), blockSize);

        AllocationCounter counter;
        processor.processBlock (buffer, midi);
        if (round == 5)
            processor.reset();
        ASSERT_EQ (counter.count(), 0) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P (Realtime,
                          ProcessBlockAllocations,
                          ::testing::Values (Case { 2, 2, 1 }, Case { 2, 2, 64 }, Case { 2, 2, preparedBlock },
                                             Case { 2, 2, 2 * preparedBlock }, Case { 1, 2, 64 }, Case { 1, 1, 64 },
                                             Case { 1, 2, 2 * preparedBlock }, Case { 1, 1, 2 * preparedBlock }));
} // namespace
