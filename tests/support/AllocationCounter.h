#pragma once

#include <cstdint>

/** Counts the heap allocations and frees made by the calling thread while a
    CountingScope is open on it. Linking AllocationCounter.cpp replaces the global
    operators new and delete of the whole test program. With the environment variable
    QUILLON_TRACE_ALLOCATIONS set, each counted event prints its stack to stderr. */
namespace allocations
{
    struct Counts
    {
        int64_t allocations = 0;
        int64_t frees = 0;
    };

    class CountingScope
    {
    public:
        CountingScope();
        ~CountingScope();
        CountingScope (const CountingScope&) = delete;
        CountingScope& operator= (const CountingScope&) = delete;

        /** What this thread allocated and freed since the scope opened. */
        Counts counts() const;
    };
}
