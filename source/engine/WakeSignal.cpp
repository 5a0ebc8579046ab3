#include "WakeSignal.h"

#include <cerrno>

namespace quillon
{

#if defined (_WIN32)

WakeSignal::WakeSignal() : event (CreateEventW (nullptr, FALSE, FALSE, nullptr)) {}
WakeSignal::~WakeSignal() { CloseHandle (event); }
void WakeSignal::signal() noexcept { SetEvent (event); }
void WakeSignal::wait() noexcept { WaitForSingleObject (event, INFINITE); }

#else

WakeSignal::WakeSignal() { sem_init (&semaphore, 0, 0); }
WakeSignal::~WakeSignal() { sem_destroy (&semaphore); }

void WakeSignal::signal() noexcept
{
    sem_post (&semaphore);
}

void WakeSignal::wait() noexcept
{
    while (sem_wait (&semaphore) != 0 && errno == EINTR) {}
}

#endif

} // namespace quillon
