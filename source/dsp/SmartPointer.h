#pragma once

#include <atomic>
#include <cstdint>

namespace qordsp
{

class Deleter;

/** Base of every reference-counted object of the library (nodes, handle arrays,
    buffer channels). An object starts with one reference; when the last one is
    released it goes to the current Deleter.

    The count is atomic so that objects shared between plug-in instances (which may
    live on different threads) never race on it; the increments are relaxed, the
    decrement orders the object's last use before its destruction. */
class SmartPointer
{
public:
    SmartPointer() = default;
    SmartPointer (const SmartPointer&) = delete;
    SmartPointer& operator= (const SmartPointer&) = delete;
    virtual ~SmartPointer() = default;

    /** Drops one reference; the last one hands the object to the current Deleter. */
    virtual void release();

    void retain() noexcept
    {
        if (counted)
            count.fetch_add (1, std::memory_order_relaxed);
    }

    int32_t referenceCount() const noexcept { return count.load (std::memory_order_relaxed); }
    bool isCounted() const noexcept         { return counted; }

protected:
    /** Subtracts one reference and says whether that was the last one. */
    bool dropReference() noexcept
    {
        return counted && count.fetch_sub (1, std::memory_order_acq_rel) == 1;
    }

    /** For group rules: subtracts one without handing anything to the Deleter. */
    void subtractReference() noexcept
    {
        if (counted)
            count.fetch_sub (1, std::memory_order_acq_rel);
    }

    void setReferenceCount (int32_t newCount) noexcept { count.store (newCount, std::memory_order_relaxed); }
    void adjustReferenceCount (int32_t delta) noexcept  { count.fetch_add (delta, std::memory_order_relaxed); }

    /** Stops counting and passes the object to the current Deleter. */
    void handToDeleter();

private:
    friend class Settings; // sets and takes back the shared Null node's allowance

    std::atomic<int32_t> count { 1 };
    bool counted = true;
};

/** Frees objects whose last reference has gone. The default destroys them at once;
    a host may install one that defers the work to another thread. */
class Deleter
{
public:
    virtual ~Deleter() = default;
    virtual void destroy (SmartPointer* object) = 0;
    virtual void flush() = 0;
};

/** The built-in deleter: destroys at once, flushes nothing. */
Deleter& defaultDeleter() noexcept;

/** Where released objects go. Points at defaultDeleter() unless a host installed
    another one; a host that does must flush it and point this back at the default
    before the deleter goes away. */
extern std::atomic<Deleter*> currentDeleter;

} // namespace qordsp
