#pragma once

#if defined (_WIN32)
 #include <windows.h>
#else
 #include <semaphore.h>
#endif

namespace quillon
{

/** Wakes one waiting thread from any thread, the audio thread included: signalling
    takes no lock and allocates nothing (a POSIX semaphore's post, a Win32 event).
    Signals given while nobody waits are counted (a Win32 event keeps one): the waiter
    must look at everything asked for each time it wakes. */
class WakeSignal
{
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal (const WakeSignal&) = delete;
    WakeSignal& operator= (const WakeSignal&) = delete;

    void signal() noexcept;
    void wait() noexcept;

private:
#if defined (_WIN32)
    HANDLE event;
#else
    sem_t semaphore;
#endif
};

} // namespace quillon
