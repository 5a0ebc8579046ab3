#pragma once

#include "Plug.h"

#include <atomic>

namespace quillon
{

/** Hands a channel's new source (a freshly built convolution) from the thread that
    built it to the audio thread, without locks: the audio thread switches the Plug
    itself at the start of a block, so the switch never overlaps an evaluation.

    Only the latest request counts; one that was never applied is dropped. Requests
    are counted objects, so the audio thread's release goes to the deferring deleter. */
class SourceHandOver
{
public:
    SourceHandOver() = default;
    ~SourceHandOver();
    SourceHandOver (const SourceHandOver&) = delete;
    SourceHandOver& operator= (const SourceHandOver&) = delete;

    /** Any thread but the audio thread. */
    void post (const qordsp::QorDSP& source);

    /** Drops a request that was not applied (before a graph rebuild). */
    void discard() noexcept;

    /** Audio thread: switches plug to the latest request with a fade. A Plug whose
        source list is full keeps the request for a later block. */
    void applyTo (qordsp::PlugQorDSPInternal& plug, float fadeSeconds) noexcept;

private:
    struct Request final : qordsp::SmartPointer
    {
        explicit Request (const qordsp::QorDSP& s) : source (s) {}
        qordsp::QorDSP source;
    };

    std::atomic<Request*> slot { nullptr };
};

} // namespace quillon
