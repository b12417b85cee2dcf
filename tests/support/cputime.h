#pragma once

// CPU time this process has used, user and system, in milliseconds.

#include <sys/resource.h>

namespace tamsel::test {

inline double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

} // namespace tamsel::test
