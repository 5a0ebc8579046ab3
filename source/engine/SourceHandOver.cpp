#include "SourceHandOver.h"

namespace quillon
{

SourceHandOver::~SourceHandOver()
{
    discard();
}

void SourceHandOver::post (const qordsp::QorDSP& source)
{
    if (auto* previous = slot.exchange (new Request (source), std::memory_order_acq_rel))
        previous->release();
}

void SourceHandOver::discard() noexcept
{
    if (auto* previous = slot.exchange (nullptr, std::memory_order_acq_rel))
        previous->release();
}

void SourceHandOver::applyTo (qordsp::PlugQorDSPInternal& plug, float fadeSeconds) noexcept
{
    auto* request = slot.exchange (nullptr, std::memory_order_acq_rel);

    if (request == nullptr)
        return;

    if (! plug.hasRoomForSource())
    {
        Request* empty = nullptr;

        // Put it back unless a newer request arrived meanwhile.
        if (! slot.compare_exchange_strong (empty, request, std::memory_order_acq_rel))
            request->release();

        return;
    }

    plug.setSource (request->source, true, fadeSeconds);
    request->release();
}

} // namespace quillon
