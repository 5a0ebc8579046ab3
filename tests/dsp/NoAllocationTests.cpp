/*
 * Replaces the global operator new and delete so that every allocation in this test program is
 * counted per thread. It then checks that a convolution fed by a dynamics stage processes blocks
 * without allocating once a first pass over the same block sizes has run. allocate counts each
 * request and forwards it to malloc or aligned_alloc. allocationsDuring measures the change in the
 * calling thread's count around a callable.
 */
#include "Convolution.h"
#include "Dynamics.h"
#include "Settings.h"
#include "TestNodes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

using namespace qordsp;
using namespace qordsp::test;

// Every allocation of this test program goes through these, so a test can count what
// one thread allocates while it runs a graph.
namespace
{
    // thread_local, so allocations made on other threads are not counted.
    thread_local long allocations = 0;

    void* allocate (std::size_t size, std::size_t alignment)
    {
        ++allocations;
        // A request of 0 bytes becomes 1, since malloc(0) may return null, which would be taken as
        // failure.
        size = size == 0 ? 1 : size;
        void* p = alignment <= alignof (std::max_align_t) ? std::malloc (size)
                                                          : std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment);
        if (p == nullptr)
            throw std::bad_alloc();
        return p;
    }

    long allocationsDuring (auto&& work)
    {
        const auto before = allocations;
        work();
        return allocations - before;
    }
}

void* operator new (std::size_t size)                                { return allocate (size, 0); }
void* operator new[] (std::size_t size)                              { return allocate (size, 0); }
void* operator new (std::size_t size, std::align_val_t a)            { return allocate (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a)          { return allocate (size, (std::size_t) a); }
// Blocks from malloc and from aligned_alloc are both released with free, so every delete form
// shares it.
void operator delete (void* p) noexcept                              { std::free (p); }
void operator delete[] (void* p) noexcept                            { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                 { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept               { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept            { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept          { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept   { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

TEST (NoAllocation, TheCounterSeesAllocations)
{
    EXPECT_EQ (allocationsDuring ([] { delete new int (1); }), 1);
}

TEST (NoAllocation, ConvolutionAndDynamicsProcessWithoutAllocating)
{
    Settings context;
    context.setBlockSize (64);
    const SettingsScope scope (context);

    std::vector<float> response (4458, 0.001f);
    float mix = 0.5f;
    auto source = signal ([] (uint32_t t) { return (float) (t % 100) * 0.01f; });
    // The dynamics stage feeds a convolution with a 4458-tap response.
    auto graph = QorIPPConvolve (QorIPPDynamics (source, 10.0f, &mix), Buffer ((int32_t) response.size(), response.data()));

    // Blocks of the built size, shorter, odd and longer; the first pass may grow the
    // graph's output buffers for the longer ones, which the prepare pass does.
    const int32_t blocks[] { 64, 1, 17, 64, 100, 441, 64, 2048, 3, 64 };
    uint32_t time = 0;
    for (const auto n : blocks)
        graph.processBlock (n, time += 5000);

    // The same sizes in the same order as the first pass; any allocation here fails the test.
    for (const auto n : blocks)
        EXPECT_EQ (allocationsDuring ([&] { graph.processBlock (n, time += 5000); }), 0) << "a block of " << n;
}
