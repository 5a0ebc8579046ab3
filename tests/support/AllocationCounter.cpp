#include "AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>
#include <execinfo.h>

namespace allocations
{
    namespace
    {
        thread_local bool counting = false;
        thread_local Counts current;

        /** Counts one event; with QUILLON_TRACE_ALLOCATIONS set, prints where it came from. */
        void count (int64_t& counter)
        {
            ++counter;

            if (std::getenv ("QUILLON_TRACE_ALLOCATIONS") != nullptr)
            {
                counting = false;
                void* frames[32];
                backtrace_symbols_fd (frames, backtrace (frames, 32), 2);
                counting = true;
            }
        }

        void* allocate (std::size_t size, std::size_t alignment)
        {
            if (counting)
                count (current.allocations);

            void* p = alignment > alignof (std::max_align_t)
                          ? std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment)
                          : std::malloc (size == 0 ? 1 : size);

            if (p == nullptr)
                throw std::bad_alloc();

            return p;
        }

        void release (void* p) noexcept
        {
            if (p == nullptr)
                return;

            if (counting)
                count (current.frees);

            std::free (p);
        }
    }

    CountingScope::CountingScope()  { current = {}; counting = true; }
    CountingScope::~CountingScope() { counting = false; }
    Counts CountingScope::counts() const { return current; }
}

using allocations::allocate;
using allocations::release;

void* operator new (std::size_t n)                                       { return allocate (n, 0); }
void* operator new[] (std::size_t n)                                     { return allocate (n, 0); }
void* operator new (std::size_t n, std::align_val_t a)                   { return allocate (n, (std::size_t) a); }
void* operator new[] (std::size_t n, std::align_val_t a)                 { return allocate (n, (std::size_t) a); }
void* operator new (std::size_t n, const std::nothrow_t&) noexcept       { try { return allocate (n, 0); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t n, const std::nothrow_t&) noexcept     { try { return allocate (n, 0); } catch (...) { return nullptr; } }
void operator delete (void* p) noexcept                                  { release (p); }
void operator delete[] (void* p) noexcept                                { release (p); }
void operator delete (void* p, std::size_t) noexcept                     { release (p); }
void operator delete[] (void* p, std::size_t) noexcept                   { release (p); }
void operator delete (void* p, std::align_val_t) noexcept                { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept              { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept   { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
