#include "SelectionLoads.h"

namespace quillon
{

SelectionLoads::SelectionLoads (Load loadChannel)
    : load (std::move (loadChannel)),
      thread ([this] { run(); })
{
}

SelectionLoads::~SelectionLoads()
{
    stopping = true;
    wake.signal();
    thread.join();
}

void SelectionLoads::request (int channel) noexcept
{
    requested[(size_t) channel - 1].fetch_add (1, std::memory_order_release);
    wake.signal();
}

void SelectionLoads::serveHere()
{
    serve (1);
    serve (2);
}

void SelectionLoads::serve (int channel)
{
    const auto c = (size_t) channel - 1;

    // Nearly every offline block finds nothing asked for: it need not take the lock.
    if (requested[c].load (std::memory_order_acquire) == served[c].load (std::memory_order_acquire))
        return;

    const std::scoped_lock lock (serving);
    const auto wanted = requested[c].load (std::memory_order_acquire);

    if (wanted == served[c].load (std::memory_order_relaxed))
        return;

    load (channel);
    served[c].store (wanted, std::memory_order_release);
}

void SelectionLoads::run()
{
    for (;;)
    {
        wake.wait();

        if (stopping)
            return;

        serveHere();
    }
}

} // namespace quillon
