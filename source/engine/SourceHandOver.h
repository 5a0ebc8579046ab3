#pragma once

#include "Plug.h"

#include <atomic>

namespace quillon
{

/** Hands a channel's new source (a freshly built convolution) from the thread that
    built it to the audio thread, without locks: the audio thread switches the Plug
    itself at the start of a block, so the switch never overlaps an evaluation.

    A new convolution starts without history. It first runs unheard beside the one
    playing until it has heard as many samples as its response is long, and only
    then does the cross-fade begin, so switching between two identical responses is
    seamless. Before the first block since the graph was built, no source has heard
    anything, so one that arrives then (a project or preset restored before playing)
    plays at once, from its first sample.

    Only the latest request counts: one that was never applied, or that is still
    warming up when a newer one arrives, is dropped. A request that arrives while a
    cross-fade runs keeps running through the fade's end, so it too is heard only
    after its full warm-up. Requests are counted objects, so the audio thread's
    release goes to the deferring deleter. */
class SourceHandOver
{
public:
    SourceHandOver() = default;
    ~SourceHandOver();
    SourceHandOver (const SourceHandOver&) = delete;
    SourceHandOver& operator= (const SourceHandOver&) = delete;

    /** Any thread but the audio thread. warmUpSamples: the new source's response length. */
    void post (const qordsp::QorDSP& source, int warmUpSamples);

    /** Drops the requests in hand before a graph rebuild, whose sources have heard
        nothing. Not while the audio thread runs. */
    void discard() noexcept;

    /** Audio thread, at the start of a block of n samples. A Plug whose source list is
        full keeps the newest request waiting for a later block. */
    void applyTo (qordsp::PlugQorDSPInternal& plug, float fadeSeconds, int n) noexcept;

private:
    struct Request final : qordsp::SmartPointer
    {
        Request (const qordsp::QorDSP& s, int samples) : source (s), warmUpSamples (samples) {}
        qordsp::QorDSP source;
        int warmUpSamples;
    };

    void takeNewRequest (qordsp::PlugQorDSPInternal& plug) noexcept;

    std::atomic<Request*> slot { nullptr };

    // Audio thread only: the source running unheard, and how much it has heard.
    Request* warming = nullptr;
    int warmedSamples = 0;
    bool blocksHeard = false; // since the graph was built
};

} // namespace quillon
