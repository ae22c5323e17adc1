#pragma once

#include <ostream>

namespace tessarine::test
{
// What a counter saw, for sums over several blocks and comparisons between runs.
struct RealtimeCalls
{
    long allocations = 0;
    long frees = 0;
    long mutexLocks = 0;

    RealtimeCalls& operator+= (const RealtimeCalls& other) noexcept
    {
        allocations += other.allocations;
        frees += other.frees;
        mutexLocks += other.mutexLocks;
        return *this;
    }

    bool operator== (const RealtimeCalls& other) const noexcept
    {
        return allocations == other.allocations && frees == other.frees && mutexLocks == other.mutexLocks;
    }
};

inline std::ostream& operator<< (std::ostream& os, const RealtimeCalls& calls)
{
    return os << calls.allocations << " allocations, " << calls.frees << " frees, " << calls.mutexLocks << " locks";
}

// Counts the calls a realtime thread must not make - heap allocations, frees and mutex locks -
// made on the constructing thread while the counter lives. The program that uses it replaces
// the C allocator, the C++ allocation operators and the mutex lock functions with counting ones
// (RealtimeCallCounter.cpp), so that calls from a loaded module are counted too. One counter per
// thread at a time.
class RealtimeCallCounter
{
public:
    RealtimeCallCounter() noexcept;
    ~RealtimeCallCounter();

    RealtimeCallCounter (const RealtimeCallCounter&) = delete;
    RealtimeCallCounter& operator= (const RealtimeCallCounter&) = delete;

    // malloc, calloc, realloc, the aligned allocators and every form of operator new.
    long allocations() const noexcept;
    // free of a block (free of a null pointer does nothing and is not counted), and so delete.
    long frees() const noexcept;
    // pthread_mutex_lock and pthread_mutex_trylock, on which std::mutex and the framework's
    // CriticalSection lock.
    long mutexLocks() const noexcept;

    // All three at once.
    RealtimeCalls calls() const noexcept { return { allocations(), frees(), mutexLocks() }; }
};
} // namespace tessarine::test
