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
    const std::scoped_lock lock (serving);
    const auto wanted = requested[(size_t) channel - 1].load (std::memory_order_acquire);

    if (wanted == served[(size_t) channel - 1])
        return;

    load (channel);
    served[(size_t) channel - 1] = wanted;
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
