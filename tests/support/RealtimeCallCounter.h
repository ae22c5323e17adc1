#pragma once

namespace tessarine::test
{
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
};
} // namespace tessarine::test
