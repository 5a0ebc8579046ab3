#include "SourceHandOver.h"

#include <utility>

namespace quillon
{

SourceHandOver::~SourceHandOver()
{
    discard();
}

void SourceHandOver::post (const qordsp::QorDSP& source, int warmUpSamples)
{
    if (auto* previous = slot.exchange (new Request (source, warmUpSamples), std::memory_order_acq_rel))
        previous->release();
}

void SourceHandOver::discard() noexcept
{
    if (auto* previous = slot.exchange (nullptr, std::memory_order_acq_rel))
        previous->release();

    if (warming != nullptr)
        std::exchange (warming, nullptr)->release();

    blocksHeard = false;
}

void SourceHandOver::applyTo (qordsp::PlugQorDSPInternal& plug, float fadeSeconds, int n) noexcept
{
    if (warming != nullptr && warmedSamples >= warming->warmUpSamples)
    {
        plug.setSource (warming->source, true, fadeSeconds);
        std::exchange (warming, nullptr)->release();
    }

    takeNewRequest (plug);

    if (warming != nullptr)
        warmedSamples += n;

    blocksHeard = blocksHeard || n > 0;
}

void SourceHandOver::takeNewRequest (qordsp::PlugQorDSPInternal& plug) noexcept
{
    auto* request = slot.exchange (nullptr, std::memory_order_acq_rel);

    if (request == nullptr)
        return;

    // Nothing heard yet: there is no history to build up, nor a sound to fade from.
    if (! blocksHeard)
    {
        plug.setSource (request->source, true, 0.0f);
        request->release();
        return;
    }

    if (! plug.hasRoomForSource())
    {
        Request* empty = nullptr;

        // Put it back unless a newer request arrived meanwhile.
        if (! slot.compare_exchange_strong (empty, request, std::memory_order_acq_rel))
            request->release();

        return;
    }

    // The latest request wins: a source still warming up is overtaken and stops running.
    if (warming != nullptr)
    {
        plug.removeSource (warming->source);
        warming->release();
    }

    plug.addSource (request->source);
    warming = request;
    warmedSamples = 0;
}

} // namespace quillon
