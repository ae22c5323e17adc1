#include "tests/support/RealtimeCallCounter.h"

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

// The replacements are defined in the program itself, so the dynamic linker binds every module's
// calls to them, a dlopen'ed plug-in's included. Counting happens only on a thread that holds a
// counter; the variables are plain thread-locals, which need no allocation or lock themselves.
namespace
{
thread_local bool counting = false;
thread_local long allocationCount = 0;
thread_local long freeCount = 0;
thread_local long mutexLockCount = 0;

void noteAllocation() noexcept
{
    if (counting)
        ++allocationCount;
}

using MutexFunction = int (*) (pthread_mutex_t*);

// The C library's own lock functions, found on first use: the runtime locks mutexes while the
// program starts, before any static initialiser of this file may have run.
struct NextMutexFunction
{
    const char* name;
    std::atomic<MutexFunction> function { nullptr };

    MutexFunction get() noexcept
    {
        auto found = function.load (std::memory_order_relaxed);
        if (found == nullptr)
        {
            found = reinterpret_cast<MutexFunction> (dlsym (RTLD_NEXT, name));
            function.store (found, std::memory_order_relaxed);
        }
        return found;
    }
};

NextMutexFunction realLock { "pthread_mutex_lock" };
NextMutexFunction realTryLock { "pthread_mutex_trylock" };
} // namespace

namespace tessarine::test
{
RealtimeCallCounter::RealtimeCallCounter() noexcept
{
    // Looked up now, so that the lookup is never counted.
    realLock.get();
    realTryLock.get();
    allocationCount = freeCount = mutexLockCount = 0;
    counting = true;
}

RealtimeCallCounter::~RealtimeCallCounter()
{
    counting = false;
}

long RealtimeCallCounter::allocations() const noexcept { return allocationCount; }
long RealtimeCallCounter::frees() const noexcept { return freeCount; }
long RealtimeCallCounter::mutexLocks() const noexcept { return mutexLockCount; }
} // namespace tessarine::test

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
    if (counting && pointer != nullptr)
        ++freeCount;
    __libc_free (pointer);
}

int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (counting)
        ++mutexLockCount;
    return realLock.get() (mutex);
}

int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    if (counting)
        ++mutexLockCount;
    return realTryLock.get() (mutex);
}
}

// The operators go through malloc and free above, which count them once.
void* operator new (std::size_t size)
{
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
    return std::malloc (size != 0 ? size : 1);
}

void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new (size, tag);
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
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
