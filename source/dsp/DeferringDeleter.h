#pragma once

#include "SmartPointer.h"

#include <atomic>
#include <cstddef>
#include <memory>

namespace qordsp
{

/** A Deleter for real-time threads: destroy() only queues the object, without
    allocating, locking or calling the system, and flush() destroys everything queued
    on the thread that calls it. Any thread may queue and any thread may flush.

    The queue has a fixed capacity; should it ever be full, destroy() falls back to
    destroying at once rather than lose the object. */
class DeferringDeleter final : public Deleter
{
public:
    explicit DeferringDeleter (std::size_t capacity = 16384);
    ~DeferringDeleter() override;

    void destroy (SmartPointer* object) override;

    /** Destroys every queued object, including those queued by the destructors it runs. */
    void flush() override;

    /** Objects waiting for flush() (approximate while other threads are queueing). */
    std::size_t pending() const noexcept;

private:
    struct Cell
    {
        std::atomic<std::size_t> sequence;
        SmartPointer* object;
    };

    bool push (SmartPointer* object) noexcept;
    SmartPointer* pop() noexcept;

    const std::size_t mask;
    std::unique_ptr<Cell[]> cells;
    alignas (64) std::atomic<std::size_t> head { 0 };
    alignas (64) std::atomic<std::size_t> tail { 0 };
};

/** Shares one process-wide DeferringDeleter between every holder: the first holder
    installs it as currentDeleter, the last one flushes it and puts the built-in
    default back. Plug-in instances each hold one, so that destroying an instance
    never pulls the deleter from under another one. Not for the audio thread. */
class SharedDeferringDeleter
{
public:
    SharedDeferringDeleter();
    ~SharedDeferringDeleter();
    SharedDeferringDeleter (const SharedDeferringDeleter&) = delete;
    SharedDeferringDeleter& operator= (const SharedDeferringDeleter&) = delete;

    /** Destroys what the audio threads have released so far. */
    void flush();
};

} // namespace qordsp
