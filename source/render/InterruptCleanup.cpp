#include "InterruptCleanup.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace quillon::interruptCleanup
{

namespace
{
    // Read by the signal handler: a fixed buffer, and a flag set only once the path is whole.
    char watchedPath[4096];
    volatile std::sig_atomic_t watching = 0;

    constexpr int signalsToCatch[] = { SIGINT, SIGTERM, SIGHUP, SIGXFSZ };

    extern "C" void removeWatchedFileAndEnd (int signalNumber)
    {
        if (watching != 0)
        {
            ::unlink (watchedPath);
            constexpr char message[] = "quillon-render: interrupted; the unfinished output was removed\n";
            [[maybe_unused]] const auto written = ::write (STDERR_FILENO, message, sizeof (message) - 1);
        }

        std::signal (signalNumber, SIG_DFL);
        std::raise (signalNumber);
    }
}

void install()
{
    // A signal the caller ignores (nohup, or a file-size limit turned into a write
    // error) stays ignored: the write then fails and says why.
    for (auto s : signalsToCatch)
        if (struct sigaction current {}; ::sigaction (s, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            std::signal (s, removeWatchedFileAndEnd);
}

void watch (const juce::File& temporaryFile)
{
    watching = 0;
    const auto path = temporaryFile.getFullPathName().toRawUTF8();

    if (std::strlen (path) < sizeof (watchedPath))
    {
        std::strcpy (watchedPath, path);
        watching = 1;
    }
}

void forget()
{
    watching = 0;
}

} // namespace quillon::interruptCleanup
