#pragma once

#include <csignal>
#include <sys/resource.h>

namespace quillon::test
{

/** Makes every file write beyond a size fail as on a full disk (EFBIG instead of
    the process being killed), for as long as it lives. */
struct FileSizeLimit
{
    explicit FileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, SIG_IGN);
        const rlimit limit { bytes, previous.rlim_max };
        setrlimit (RLIMIT_FSIZE, &limit);
    }

    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, SIG_DFL);
    }

    rlimit previous {};
};

} // namespace quillon::test
