/*
 * Queues objects for later deletion in a fixed ring of cells addressed by position & mask, where
 * each cell's sequence number tells producers and consumers whose turn it is; push and pop claim a
 * position by compare-exchange on tail or head. destroy queues through push and deletes at once
 * when the ring is full, and flush pops until the ring is empty, deleting each object. A
 * process-wide instance, guarded by a mutex and a user count, is created and installed as
 * currentDeleter by the first SharedDeferringDeleter and replaced by the default deleter, then
 * deleted, by the last.
 */
#include "DeferringDeleter.h"

#include <bit>
#include <mutex>

namespace qordsp
{

// A bounded multi-producer, multi-consumer ring: each cell's sequence number says
// whether it is free for the producer at that position or full for the consumer.
DeferringDeleter::DeferringDeleter (std::size_t capacity)
    : mask (std::bit_ceil (capacity < 2 ? std::size_t (2) : capacity) - 1),
      cells (new Cell[mask + 1])
{
    // Cell i starts with sequence i, free for the producer at position i; with the default
    // capacity of 16384, mask is 16383.
    for (std::size_t i = 0; i <= mask; ++i)
        cells[i].sequence.store (i, std::memory_order_relaxed);
}

DeferringDeleter::~DeferringDeleter()
{
    flush();
}

bool DeferringDeleter::push (SmartPointer* object) noexcept
{
    auto position = tail.load (std::memory_order_relaxed);

    for (;;)
    {
        auto& cell = cells[position & mask];
        const auto sequence = cell.sequence.load (std::memory_order_acquire);
        // Zero: the cell is free for this position. Negative: it still holds the object from one
        // lap earlier, so the ring is full. Positive: another producer took this position, so tail
        // is read again.
        const auto difference = (std::ptrdiff_t) sequence - (std::ptrdiff_t) position;

        if (difference == 0)
        {
            if (tail.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
            {
                cell.object = object;
                // The release store publishes the object written just before it; sequence position
                // + 1 marks the cell full for the consumer at this position.
                cell.sequence.store (position + 1, std::memory_order_release);
                return true;
            }
        }
        else if (difference < 0)
        {
            return false;
        }
        else
        {
            position = tail.load (std::memory_order_relaxed);
        }
    }
}

SmartPointer* DeferringDeleter::pop() noexcept
{
    auto position = head.load (std::memory_order_relaxed);

    for (;;)
    {
        auto& cell = cells[position & mask];
        const auto sequence = cell.sequence.load (std::memory_order_acquire);
        // A full cell for this position has sequence position + 1; a smaller one means nothing has
        // been queued there yet, so the ring is empty.
        const auto difference = (std::ptrdiff_t) sequence - (std::ptrdiff_t) (position + 1);

        if (difference == 0)
        {
            if (head.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
            {
                auto* object = cell.object;
                // position + mask + 1 frees the cell for the producer one lap later: with mask 3,
                // freeing position 2 opens the cell to position 6.
                cell.sequence.store (position + mask + 1, std::memory_order_release);
                return object;
            }
        }
        else if (difference < 0)
        {
            return nullptr;
        }
        else
        {
            position = head.load (std::memory_order_relaxed);
        }
    }
}

void DeferringDeleter::destroy (SmartPointer* object)
{
    if (! push (object))
        delete object;
}

void DeferringDeleter::flush()
{
    while (auto* object = pop())
        delete object;
}

std::size_t DeferringDeleter::pending() const noexcept
{
    // The two loads are separate, so the difference can be stale while other threads push or pop.
    return tail.load (std::memory_order_relaxed) - head.load (std::memory_order_relaxed);
}

//==============================================================================
namespace
{
    std::mutex sharedLock;
    int sharedUsers = 0;
    DeferringDeleter* shared = nullptr;
}

SharedDeferringDeleter::SharedDeferringDeleter()
{
    const std::scoped_lock lock (sharedLock);

    // Only the first holder creates the shared deleter and installs it.
    if (sharedUsers++ == 0)
    {
        shared = new DeferringDeleter();
        currentDeleter.store (shared, std::memory_order_release);
    }
}

SharedDeferringDeleter::~SharedDeferringDeleter()
{
    const std::scoped_lock lock (sharedLock);
    // Every holder flushes on leaving, so what was released up to now is destroyed before this
    // instance is gone.
    shared->flush();

    if (--sharedUsers == 0)
    {
        // The default goes in before the delete, so destroy calls made from now on reach it rather
        // than the deleter being deleted.
        currentDeleter.store (&defaultDeleter(), std::memory_order_release);
        delete shared; // flushes whatever arrived after the first flush
        shared = nullptr;
    }
}

void SharedDeferringDeleter::flush()
{
    const std::scoped_lock lock (sharedLock);
    shared->flush();
}

} // namespace qordsp
